#include "orb-hooks.hpp"

#include <cstdlib>

#include "orb-tables.hpp"

namespace orb::hooks {

hooks_cell* first_hooks = nullptr;
hooks_cell* last_hooks = nullptr;
hook_cell* cycle_hook = nullptr;
hook_cell* last_cycle_hook = nullptr;

namespace {
// The finish hooks not run yet, in registration order: armed by the init
// hooks, so that every ending after them finishes each module exactly once,
// and one that fails in its own finish hook does not keep the later ones
// from running.
hooks_cell* next_finish = nullptr;

template <typename Cell>
Cell* new_cell() {
  auto* cell = static_cast<Cell*>(std::malloc(sizeof(Cell)));
  if (cell == nullptr) out_of_memory();
  return cell;
}

// Calls one slot of every module in registration order.
void call_all(proc_hook_type hooks_type::*slot) {
  for (hooks_cell* c = first_hooks; c != nullptr; c = c->next)
    if (c->hooks->*slot != nullptr) (c->hooks->*slot)();
}
}  // namespace

void proc_hook_nil() {}

void register_hooks(const hooks_type* hooks) {
  auto* cell = new_cell<hooks_cell>();
  *cell = {hooks, nullptr};
  if (last_hooks == nullptr)
    first_hooks = cell;
  else
    last_hooks->next = cell;
  last_hooks = cell;
}

void register_cycle_hook(proc_hook_type proc) {
  auto* cell = new_cell<hook_cell>();
  *cell = {proc, nullptr};
  if (last_cycle_hook == nullptr)
    cycle_hook = cell;
  else
    last_cycle_hook->next = cell;
  last_cycle_hook = cell;
}

bool call_option_hooks(const char* option) {
  for (hooks_cell* c = first_hooks; c != nullptr; c = c->next)
    if (c->hooks->option != nullptr && c->hooks->option(option)) return true;
  return false;
}

void call_help_hooks() { call_all(&hooks_type::help); }
void call_init_hooks() {
  next_finish = first_hooks;
  call_all(&hooks_type::init);
}
void call_start_hooks() { call_all(&hooks_type::start); }

void call_finish_hooks() {
  while (next_finish != nullptr) {
    const hooks_type* hooks = next_finish->hooks;
    next_finish = next_finish->next;
    if (hooks->finish != nullptr) hooks->finish();
  }
}

void call_cycle_hooks() {
  for (hook_cell* c = cycle_hook; c != nullptr; c = c->next) c->hook();
}

}  // namespace orb::hooks
