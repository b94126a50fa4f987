Eastmoor
{
  DRIVER="Ann Second"
  TRACK="Eastmoor Park"
  TRACKLENGTH=3200.5
  TIME=90.0
  OCCATION="Opening day"
  CAR="Car 34"
}
