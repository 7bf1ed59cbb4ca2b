list(APPEND VANTORI_CORE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/reportcanvas.h
  ${CMAKE_CURRENT_LIST_DIR}/reportlayout.h ${CMAKE_CURRENT_LIST_DIR}/reportlayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reports.h ${CMAKE_CURRENT_LIST_DIR}/reports.cpp
)
