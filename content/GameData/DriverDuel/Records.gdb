// The sample circuit's driver-duel challenge: written by chicane_trackgen, do not edit.
2006_Eastmoor
{
  TRACK="Eastmoor Park"
  TRACKLENGTH=2910.1
  DRIVER="Lena Brandt"
  TIME=110.000
  CAR="Aurel"
  OCCATION="The circuit's opening test day"
}
