// A VPI library known by the other pair of start-up names: it checks the
// function table it is given against the executable's exported entry
// points. Built with VPI_NO_STARTUP it has no start-up table at all.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>

#include "orb-vpi.hpp"

namespace {
// The table's entry points by word, null where the table holds none.
const char* const words[vpi_table_words] = {
    nullptr,         "vpi_register_systf", "vpi_vprintf",     "vpi_mcd_close",
    "vpi_mcd_name",  "vpi_mcd_open",       nullptr,           nullptr,
    nullptr,         nullptr,              "vpi_register_cb", "vpi_remove_cb",
    nullptr,         "vpi_handle",         "vpi_iterate",     "vpi_scan",
    "vpi_handle_by_index", "vpi_get_time", "vpi_get",         "vpi_get_str",
    "vpi_get_value", "vpi_put_value",      "vpi_free_object", "vpi_get_vlog_info",
    nullptr,         nullptr,
};
}  // namespace

extern "C" {

void vpi_register_sim(void** table) {
  int bad = 0;
  if (reinterpret_cast<uintptr_t>(table[0]) != vpi_table_magic) {
    std::printf("word 0: bad magic\n");
    bad++;
  }
  for (int i = 1; i < vpi_table_words; i++) {
    void* want = words[i] != nullptr ? dlsym(RTLD_DEFAULT, words[i]) : nullptr;
    if (words[i] != nullptr && want == nullptr) {
      std::printf("word %d: %s not exported\n", i, words[i]);
      bad++;
    } else if (table[i] != want) {
      std::printf("word %d: not %s\n", i, words[i] != nullptr ? words[i] : "null");
      bad++;
    }
  }
  std::printf("table checked: %d bad words\n", bad);
}

#ifndef VPI_NO_STARTUP
static void startup() { std::printf("table library started\n"); }
void (*vlog_startup_routines[])() = {startup, nullptr};
#endif
}
