// Hook lists through which the optional modules join the run.
#pragma once

using proc_hook_type = void (*)();
using option_hook_type = bool (*)(const char* option);

// The five hooks of a module, in this order; a null slot is skipped.
struct hooks_type {
  option_hook_type option;
  proc_hook_type help;
  proc_hook_type init;
  proc_hook_type start;
  proc_hook_type finish;
};

namespace orb::hooks {

struct hooks_cell {
  const hooks_type* hooks;
  hooks_cell* next;
};

struct hook_cell {
  proc_hook_type hook;
  hook_cell* next;
};

extern hooks_cell* first_hooks;
extern hooks_cell* last_hooks;
extern hook_cell* cycle_hook;
extern hook_cell* last_cycle_hook;

void proc_hook_nil();
void register_hooks(const hooks_type* hooks);
void register_cycle_hook(proc_hook_type proc);
bool call_option_hooks(const char* option);
void call_help_hooks();
void call_init_hooks();
void call_start_hooks();
// Runs the finish hooks that have not run yet; nothing before the init hooks.
void call_finish_hooks();
void call_cycle_hooks();
// Whether a cycle hook is registered, so that the cycle loop calls out only
// then.
inline bool has_cycle_hooks() { return cycle_hook != nullptr; }

}  // namespace orb::hooks
