// Growable tables: arrays indexed from a fixed first index whose storage
// grows to the larger of twice the capacity and the capacity plus 10 when an
// index passes it, keeping the contents.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace orb {

void out_of_memory();

template <typename T, int32_t First>
struct growable_table {
  static_assert(std::is_trivially_copyable_v<T>, "table entries are plain records");

  T* table = nullptr;
  int32_t capacity = 0;     // number of entries the storage holds
  int32_t initial = 0;      // capacity at creation and after reset
  int32_t last_index = First - 1;

  explicit growable_table(int32_t initial_capacity) : initial(initial_capacity) {}

  int32_t first() const { return First; }
  int32_t last() const { return last_index; }
  int32_t count() const { return last_index - First + 1; }
  T& operator[](int32_t index) { return table[index - First]; }
  const T& operator[](int32_t index) const { return table[index - First]; }

  // Storage for the initial capacity; also empties the table.
  void init() {
    std::free(table);
    table = nullptr;
    capacity = 0;
    last_index = First - 1;
    resize(initial);
  }

  // Makes room up to index `last_needed`, by the growth rule.
  void reserve_through(int32_t last_needed) {
    int32_t needed = last_needed - First + 1;
    if (table == nullptr) init();
    if (needed <= capacity) return;
    int32_t cap = capacity;
    while (cap < needed) cap = cap * 2 > cap + 10 ? cap * 2 : cap + 10;
    resize(cap);
  }

  void set_last(int32_t index) {
    reserve_through(index);
    last_index = index;
  }
  void increment_last() { set_last(last_index + 1); }
  void append(const T& value) {
    increment_last();
    (*this)[last_index] = value;
  }
  // Grows by n entries and returns the first new index.
  int32_t allocate(int32_t n) {
    int32_t first_new = last_index + 1;
    set_last(last_index + n);
    return first_new;
  }
  // Shrinks the storage to the used size.
  void release() {
    if (count() > 0) resize(count());
  }
  void free() {
    std::free(table);
    table = nullptr;
    capacity = 0;
    last_index = First - 1;
  }

 private:
  void resize(int32_t cap) {
    void* p = std::realloc(table, sizeof(T) * static_cast<size_t>(cap > 0 ? cap : 1));
    if (p == nullptr) out_of_memory();
    table = static_cast<T*>(p);
    capacity = cap;
  }
};

}  // namespace orb
