"""The end-to-end harness: the programs driven on display servers of the test's own, as a user
drives them, and the screen read back through skin_check. A test is a road in named steps, named
in the test's record:

    def test_close_area(record, pesan):
        record.step("the program starts")
        pesan.start()
        record.step("the close area ends the program")
        pesan.click_on("Label1")
        pesan.ends_with(0)

A failing test says at which step, what it saw, and keeps the screen, the program's output and
the sessions' logs in its folder (docs/end-to-end-tests.md).
"""
from pesan_e2e.waiting import stays, wait_until

__all__ = ["stays", "wait_until"]
