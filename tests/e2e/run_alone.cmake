# Read by CTest after the end-to-end tests are discovered: the tests that answer a real
# terminal within its reply time run alone.
set_tests_properties(TerminalNotifications.ARealKittyPassesTheAlertToTheDesktop
                     PROPERTIES RUN_SERIAL TRUE)
