// Values at and past their edges.
Time Scale Factor = 0.5
DefaultClassIndex = 6
SpecialClasses
{
  A = Alpha
  B = Beta
}
SpecialClassesShort
{
  A = AL
}
Drafting
{
  BaseDropoff = 0.3
  LeadingExponent = 1.5
  FollowingExponent = 3
}
SeasonScoringInfo
{
  P1 = 1e30
  P2 = -4
  P3 = x
}
SUPER_SeasonScoringInfo
{
  P1 = 2.5
}
DefaultScoring
{
  PracticeTime = 45
  QualifyDuration = 1e40
  RaceTimeScaled = -1
}
PitMods
{
  Fuel = 0
  Tires = 1
}
