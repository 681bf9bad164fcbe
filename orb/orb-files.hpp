// VHDL file objects: a table of entries on C streams, binary files with
// their header and element-type signature, and the text line routines
// behind std.textio.
#pragma once
#include <cstdint>

#include "orb-errors.hpp"

// A file object as compiled code holds it: an index into the file table,
// from 1.
using tarn_file_index = int32_t;

// FILE_OPEN_KIND and FILE_OPEN_STATUS, passed as their positions.
enum file_open_kind : uint8_t { READ_MODE = 0, WRITE_MODE = 1, APPEND_MODE = 2 };
enum file_open_status : uint8_t { OPEN_OK = 0, STATUS_ERROR = 1, NAME_ERROR = 2, MODE_ERROR = 3 };

struct tarn_untruncated_text_read_result {
  int32_t len;  // characters read
};

extern "C" {
tarn_file_index __tarn_file_elaborate(const char* signature);
tarn_file_index __tarn_text_file_elaborate();

void __tarn_file_open(tarn_file_index f, uint8_t mode, std_string name);
void __tarn_text_file_open(tarn_file_index f, uint8_t mode, std_string name);
uint8_t __tarn_file_open_status(tarn_file_index f, uint8_t mode, std_string name);
uint8_t __tarn_text_file_open_status(tarn_file_index f, uint8_t mode, std_string name);

void __tarn_file_close(tarn_file_index f);
void __tarn_text_file_close(tarn_file_index f);
void __tarn_file_finalize(tarn_file_index f);
void __tarn_text_file_finalize(tarn_file_index f);

bool __tarn_file_endfile(tarn_file_index f);

void __tarn_read_scalar(tarn_file_index f, void* dest, uint32_t size);
void __tarn_write_scalar(tarn_file_index f, const void* src, uint32_t size);

void __tarn_text_write(tarn_file_index f, std_string s);
int32_t __tarn_text_read_length(tarn_file_index f, std_string buf);
tarn_untruncated_text_read_result std__textio__untruncated_text_read(tarn_file_index f,
                                                                     std_string buf);
}

namespace orb::files {

// The first line of every binary file; the signature follows it.
constexpr char binary_header[] = "#TARN-BINARY-FILE-0.0\n";
constexpr uint32_t binary_header_length = sizeof(binary_header) - 1;  // 22
static_assert(binary_header_length == 22);

void unit_init();  // once, from orb_init

// The current last index of the file table (for tests and displays).
tarn_file_index last_file_index();

}  // namespace orb::files
