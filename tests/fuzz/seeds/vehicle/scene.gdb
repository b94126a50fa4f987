A
{
  TimeOfDayScene
  {
    A_Morning = 9:30:00
    A = 14:00:30.5
    A_Overflow = 999999:0
    A_Dusk = 19:45
  }
  EventName = Eastmoor 300
  TrackName = Eastmoor Circuit
  Max Vehicles = 1e3
}
SeasonRaces
{
  A
  {
    EventName = Eastmoor 300
    Gold = 3
  }
}
