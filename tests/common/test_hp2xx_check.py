#!/usr/bin/env python3
"""The hp2xx check passes a clean plot file and fails each kind of fault
hp2xx reports: an ignored (unknown) command, an illegal parameter, an
unexpected event, an error that stops the conversion, no plot at all."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hp2xx_check  # noqa: E402

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "golden", "axes",
                      "linlin.plt")
# A small clean file, and the same with one fault each.
CLEAN = b"IN;SP1;PA100,100;PD200,200;PU;SP0;"
FAULTY = {
    "unknown command": (b"IN;SP1;PA100,100;QQ5;PD200,200;PU;SP0;", "1 ignored"),
    "unreadable parameter": (b"IN;SP1;PD100,100;PDabc;SP0;", "1 ignored"),
    "illegal line type": (b"IN;SP1;PA100,100;LT99;PD200,200;PU;SP0;", "Illegal line type"),
    "illegal pen": (b"IN;SP99;PA100,100;PD200,200;PU;SP0;", "1 unexpected"),
    "bad scaling ignored": (b"IN;SP1;PA100,100;PD200,200;SC1,1,1,1;PU;SP0;", "-- ignored"),
    "error in a command": (b"IN;SP1;PA100,100,5;PD200,200;PU;SP0;", "Error in command PA"),
    "not a plot file": (b"", "no count of ignored"),
}


@unittest.skipUnless(hp2xx_check.available(), "hp2xx not installed")
class Hp2xxCheck(unittest.TestCase):
    def test_golden_plot_file_converts(self):
        with open(GOLDEN, "rb") as f:
            self.assertIsNone(hp2xx_check.fault(f.read()))

    def test_each_fault_is_found(self):
        for name, (data, said) in FAULTY.items():
            with self.subTest(name):
                why = hp2xx_check.fault(data)
                self.assertIsNotNone(why)
                self.assertIn(said, why.split("\n--- hp2xx said:")[0])

    def test_small_clean_file_converts(self):
        self.assertIsNone(hp2xx_check.fault(CLEAN))

    def test_zero_length_warning_is_no_fault(self):
        summary = "HPGL command(s) ignored: 0\nUnexpected event(s):  0\n"
        self.assertIsNone(hp2xx_check.judge(
            0, "Warning: Zero line segment length -- skipped\n" + summary, 5000))
        self.assertIn("exit status 1", hp2xx_check.judge(1, summary, 5000))
        self.assertIn("wrote no picture", hp2xx_check.judge(0, summary, 0))


if __name__ == "__main__":
    unittest.main()
