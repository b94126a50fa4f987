// The official touring-car season: the smallest game database the start-up reads.
Game Name = Chicane Touring Cars
Game Filter = TOURING
SecondRaceReverseStartOrderCount = 8
DefaultClassIndex = 0
SpecialClasses
{
  CLASSIC = Classic Touring
  SUPER = Super Touring
  PROTO = Prototype
}
SpecialClassesShort
{
  CLASSIC = CT
  SUPER = ST
  PROTO = PR
}
FieldSelection = FASTEST
Category
{
  SUPER = ST
  CLASSIC = CT
}
// The wake behind a car: its strength at the car and how fast it fades ahead and behind.
Drafting
{
  BaseDropoff = 0.195
  LeadingExponent = 2.0
  FollowingExponent = 2.0
}
// Points of places 1 to 10.
SeasonScoringInfo
{
  P1 = 20
  P2 = 15
  P3 = 12
  P4 = 10
  P5 = 8
  P6 = 6
  P7 = 4
  P8 = 3
  P9 = 2
  P10 = 1
}
// Points of places 1 to 8 among the super tourers.
SUPER_SeasonScoringInfo
{
  P1 = 10
  P2 = 8
  P3 = 6
  P4 = 5
  P5 = 4
  P6 = 3
  P7 = 2
  P8 = 1
}
// Success ballast (kg) of a super tourer by event position: child 1 is the winner's.
SUPER_WEIGHTPENALTY
{
  DEFAULT = 0
  P1 = 40
  P2 = 30
  P3 = 20
  P4 = 10
  P5 = 0
  P6 = 0
  P7 = 0
  P8 = 0
  P9 = 0
  P10 = 0
  P11 = 0
  P12 = 0
  P13 = 0
  P14 = 0
  P15 = 0
  P16 = 0
  MAXIMUM = 60
}
// 5 kg for every 10 season points, ballast and season penalty together at most 80 kg.
SUPER_SEASONWEIGHTPENALTY
{
  MAXIMUM = 80
  POINTSREQUIRED = 10
  PENALTY = 5
}
// What every event starts from: speeds in km/h, a race's minutes, and each session's
// weekday and start time of day (h:m:s); an event's own entries override them.
DefaultScoring
{
  FormationSpeedKPH = 80
  NormalPitKPH = 80
  RacePitKPH = 80
  RaceTime = 120
  TestDayDay = Thursday
  TestDayStart = 10:00
  Practice1Day = Friday
  Practice1Start = 10:00
  Practice2Day = Friday
  Practice2Start = 14:00
  QualifyDay = Saturday
  QualifyStart = 11:00
  Qualify2Day = Saturday
  Qualify2Start = 15:00
  WarmupDay = Sunday
  WarmupStart = 9:30
  Race1Day = Sunday
  Race1Start = 12:00
  Race2Day = Sunday
  Race2Start = 15:30
}
SceneOrder
{
  2006_Eastmoor
  {
    StartMode = StandingStart
  }
}
// What the crews may do at a stop; a sprint series has no second driver to change to.
PitMods
{
  Driver = 0
  Stop/Go = 1
  Fuel = 1
  Front Tires = 1
  Rear Tires = 1
  Aero = 1
  Splitter = 1
  Rear Wing = 1
  Suspension = 1
  Brakes = 1
}
