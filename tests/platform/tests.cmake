# SPDX-License-Identifier: GPL-3.0-or-later
vantori_add_test(tst_gridmodel CORE tst_gridmodel.cpp)
vantori_add_test(tst_textfile CORE tst_textfile.cpp)
vantori_add_test(tst_numbers CORE tst_numbers.cpp)
vantori_add_test(tst_prompts GUI tst_prompts.cpp)
vantori_add_test(tst_plaintext GUI tst_plaintext.cpp)
vantori_add_test(tst_gridhistory GUI tst_gridhistory.cpp)
