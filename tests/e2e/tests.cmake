# SPDX-License-Identifier: GPL-3.0-or-later
# The real executable on a virtual display; skipped where xvfb-run or xdotool is missing.
add_test(NAME e2e_first_start COMMAND ${CMAKE_CURRENT_LIST_DIR}/first_start.sh $<TARGET_FILE:vantori>)
set_tests_properties(e2e_first_start PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 LABELS e2e)
# The installed layout, run as a user with an empty home.
add_test(NAME e2e_installed_start
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/installed_start.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR})
set_tests_properties(e2e_installed_start PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 LABELS e2e)
