// season races
SeasonRaces
{
  Eastmoor
  {
    EventName = Eastmoor 300
    TrackName = Eastmoor Circuit // comment
    Max Vehicles = 16
  }
  Hillcrest = value with blanks
}
Track = A
{
{
}
}
}
Extra
