// Run-time statistics: processor time per phase of the run and counts.
#pragma once
#include <cstdint>

struct time_stats {
  int32_t wall;
  int32_t user;
  int32_t sys;
};

extern "C" {
void orb_get_times(int32_t* wall, int32_t* user, int32_t* sys);
int32_t orb_get_clk_tck();
}

namespace orb::stats {

void unit_init();  // once, from orb_init
void start_elaboration();
void start_order();
void start_processes();
void start_update();
void start_next_time();
void start_resume();
void end_simulation();
void disp_stats();

}  // namespace orb::stats
