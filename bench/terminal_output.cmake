# The bare curses contestant calls the terminal library itself; the program
# loads it only when a screen opens.
target_link_libraries(${bench_target} PRIVATE PkgConfig::NCURSESW)
