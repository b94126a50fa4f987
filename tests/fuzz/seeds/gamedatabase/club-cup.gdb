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
SceneOrder
{
  2006_Eastmoor
}
