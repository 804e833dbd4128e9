# The render benchmark runs gnuplot (Debian: gnuplot-nox) as its peer, found on
# the PATH when it runs; without it those rows are skipped with a message.
find_program(JCALC_GNUPLOT gnuplot)
if(NOT JCALC_GNUPLOT)
  message(STATUS "bench_plot_render: gnuplot not found; its comparison rows will be skipped")
endif()
