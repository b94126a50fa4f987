// Season-race entry of Eastmoor Park, loaded under SeasonRaces.
2006_Eastmoor
{
  EventName = Eastmoor 300
  GrandPrixName = Eastmoor Touring Car Weekend
  TrackName = Eastmoor Park
  TrackNameShort = Eastmoor
  VenueName = Eastmoor
  // The information pages' circuit data; the lap record names its holder, time, car and year.
  EventDate = 14 May 2006
  Location = Eastmoor, North Riding
  Length = 2.910 km
  TrackInfo = A stadium circuit round a long start straight.|A hairpin at each end asks for late braking.|The back straight rises to the last corner.
  Track Record = Ada Lindqvist,1:24.950,Aurel AW 34,2006
  AI Database File = GameData\Locations\Eastmoor\2006_Eastmoor.AIW
  Filter Properties = TOURING CLUB
  Track Type = 1
  Max Vehicles = 16
  // The second race runs into the late afternoon.
  Race2Start = 16:45
  // The reference laps of a session the computer completes, in seconds.
  Qualify Laptime = 85.5
  Race Laptime = 87.0
  AI Vehicle Filter = TOURING
  Max Vehicles Per Class
  {
    CLASSIC = 4
  }
  Qualifying
  {
    Jonas Weller = 84.812
    Ada Lindqvist = 84.950
    Henrik Aalto = 84.990
    Marta Kovac = 85.104
    Nadia Petrova = 85.240
    Pavel Dusek = 85.377
    Mateo Alvarez = 85.480
    Rui Santos = 85.630
    Sofia Reyes = 85.902
    Kai Brandt = 86.010
    Tomas Ferreira = 86.215
    Yusuf Demir = 86.330
    Ilse Marchetti = 86.440
    Lena Hartmann = 86.781
    Owen Blake = 87.066
    Ines Duarte = 87.480
  }
  // Stops by driver: the count, then the laps after which each stop is made; a race too
  // short for a stop drops it.
  PitStopStrategies
  {
    Jonas Weller = 1-6
    Ada Lindqvist = 2-3,6
    Marta Kovac = 1-5
    Pavel Dusek = 2-4,8
    Rui Santos = 1-4
    Kai Brandt = 2-2,5
  }
  // What befell drivers in this race of the season, by the lap it happened after; replayed
  // with the mechanical failures taken from the season.
  RaceEvents
  {
    Owen Blake
    {
      0 = Stall
    }
    Tomas Ferreira
    {
      6 = Gearbox
    }
    Lena Hartmann
    {
      9 = Engine
    }
  }
  // The pits along the pit lane from its entry, by the team that uses each, and how many of
  // its cars share that pit.
  PITORDER
  {
    Team = Aurel Works
    Team = Brenna Racing
    Team = Corvid Sport
    Team = Dunmore Privateers
  }
  NUMBERSHARINGPIT
  {
    Pit = 3
    Pit = 3
    Pit = 3
    Pit = 3
  }
  // The real race of the year before: its first eight on the grid with their times, and at
  // the finish with their gaps.
  PrevYear
  {
    Grid
    {
      Drivers
      {
        P1 = Jonas Weller
        P2 = Ada Lindqvist
        P3 = Henrik Aalto
        P4 = Marta Kovac
        P5 = Nadia Petrova
        P6 = Pavel Dusek
        P7 = Mateo Alvarez
        P8 = Rui Santos
      }
      Times
      {
        P1 = 1:24.812
        P2 = 1:24.950
        P3 = 1:24.990
        P4 = 1:25.104
        P5 = 1:25.240
        P6 = 1:25.377
        P7 = 1:25.480
        P8 = 1:25.630
      }
    }
    Results
    {
      Drivers
      {
        P1 = Ada Lindqvist
        P2 = Jonas Weller
        P3 = Marta Kovac
        P4 = Henrik Aalto
        P5 = Pavel Dusek
        P6 = Rui Santos
        P7 = Nadia Petrova
        P8 = Mateo Alvarez
      }
      Times
      {
        P1 = 17:31.206
        P2 = +2.418
        P3 = +9.775
        P4 = +12.030
        P5 = +20.541
        P6 = +31.902
        P7 = 1 lap
        P8 = DNF
      }
    }
  }
  UnlockGold = 0
  UnlockPass = 0
  UnlockPoints = 0
  Average Day Temp = 17
  Average Rain = 0.25
  AIDryGrip = 1.0
  AIWetGrip = 0.9
  AITireWear = 1.0
  AIFuelMult = 1.0
  PlayerTireWear = 1.0
  PlayerFuelMult = 1.0
  AIRaceTimeMid = 85.0
  // The laps of the full races, against which a race of fewer laps measures its length.
  Race1Laps = 12
  Race2Laps = 12
  SettingsCopy = DefaultSetups\Eastmoor.svm
  SettingsAI = DefaultSetups\Eastmoor_AI.svm
  SettingsAIQual = DefaultSetups\Eastmoor_AIQual.svm
  TimeOfDayScene
  {
    2006_Eastmoor_Morning = 9:30:00
    2006_Eastmoor = 14:00:00
    2006_Eastmoor_Dusk = 19:45:00
  }
}
