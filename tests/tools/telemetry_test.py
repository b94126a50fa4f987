"""The telemetry reader's lap distance, worked out from a car's position on the sample AI file."""
import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import telemetry  # noqa: E402

SAMPLE_AIW = os.path.join(ROOT, "content", "GameData", "Locations", "Eastmoor", "2006_Eastmoor.AIW")

# Three waypoints of a 30 m loop along x, the middle one with no neighbours in range.
SMALL_AIW = """lap_length=30
wp_pos=(0,0,0)
wp_branchID=0
wp_score=(0,0)
wp_ptrs=(2,1,-1)
wp_pos=(10,0,0)
wp_branchID=0
wp_score=(0,10)
wp_ptrs=(0,2,-1)
wp_pos=(20,0,0)
wp_branchID=0
wp_score=(0,20)
wp_ptrs=(1,7,-1)
wp_pos=(10,0,50)
wp_branchID=1
wp_score=(0,999)
wp_ptrs=(-1,-1,-1)
"""


class LapDistanceTest(unittest.TestCase):
    def test_sample_track(self):
        with open(SAMPLE_AIW, encoding="latin-1") as f:
            path = telemetry.LapPath(f.read())
        self.assertAlmostEqual(path.lap_length, 2910.015, places=3)
        cases = [
            ([95.0, 1.3, 0.0], 5.0),  # just past the line, on the centre line
            ([95.0, 1.3, 6.0], 5.0),  # beside it: only the distance along the path counts
            ([88.0, 1.2, 0.0], 2908.0),  # just before the line wraps to the lap's end
            ([84.0, 1.191, 2.5], 2904.0),  # pole position
        ]
        for pos, expected in cases:
            with self.subTest(pos=pos):
                self.assertAlmostEqual(path.lap_distance(pos), expected, delta=0.05)

    def test_pit_lane_and_broken_links_are_not_the_lap(self):
        path = telemetry.LapPath(SMALL_AIW)
        # The pit waypoint is nearest but not on the main path.
        self.assertAlmostEqual(path.lap_distance([10.0, 0.0, 40.0]), 10.0)
        # A next index outside the file leaves the waypoint's own lap distance.
        self.assertAlmostEqual(path.lap_distance([21.0, 0.0, 0.0]), 20.0)

    def test_a_file_without_a_lap(self):
        for text in ["", "lap_length=30\n", "wp_pos=(1,2)\n"]:
            with self.subTest(text=text), self.assertRaises(ValueError):
                telemetry.LapPath(text)


if __name__ == "__main__":
    unittest.main()
