// A custom championship of the touring-car season: it opens with one driving-school gold and
// two medals of either kind, and a place in the top three counts as a placing.
Game Name = Chicane Club Cup
Game Filter = TOURING
UnlockGold = 1
UnlockPass = 2
MinPlacement = 3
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
