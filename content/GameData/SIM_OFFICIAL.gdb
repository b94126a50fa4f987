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
SeasonScoringInfo
{
  RacePoints = 20, 15, 12, 10, 8, 6, 4, 3, 2, 1
  PolePoints = 1
  FastestLapPoints = 1
}
SceneOrder
{
  2006_Eastmoor
}
