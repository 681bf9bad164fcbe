/*
 * Registers a command-line option that sends the VCD dump to a gzip file. The option hook opens
 * the file and installs a handler around it; write failures are only remembered and come out in
 * the result of the close.
 */
#include "orb-vcdz.hpp"

#include <zlib.h>

#include <cstring>
#include <new>

#include "orb-astdio.hpp"
#include "orb-errors.hpp"
#include "orb-tables.hpp"
#include "orb-vcd.hpp"

namespace orb::vcdz {
namespace {
// A zlib gzip stream; zlib does the buffering.
class vcd_io_gzip final : public vcd_io_handler {
 public:
  explicit vcd_io_gzip(gzFile s) : stream_(s) {}
  void vcd_put(const char* text, uint32_t len) override {
    if (gzwrite(stream_, text, len) != static_cast<int>(len)) failed_ = true;
  }
  void vcd_putc(char c) override {
    if (gzputc(stream_, static_cast<unsigned char>(c)) < 0) failed_ = true;
  }
  bool vcd_close() override {
    if (stream_ == nullptr) return true;
    // gzclose stands first so that it runs even after a failed write; it also flushes zlib's
    // buffer, so a late write error can first show here.
    bool ok = gzclose(stream_) == Z_OK && !failed_;
    stream_ = nullptr;
    return ok;
  }
  bool is_open() const override { return stream_ != nullptr; }

 private:
  gzFile stream_;
  bool failed_ = false;
};

bool vcdz_option(const char* opt) {
  size_t len = std::strlen(opt);
  if (len < 7 || std::strncmp(opt, "--vcdgz", 7) != 0) return false;
  // "--vcdgz" alone and "--vcdgzip=x" both return false here.
  if (len == 7 || opt[7] != '=') return false;
  if (vcd::current_handler() != nullptr) errors::error("--vcdgz: file already set");
  const char* name = opt + 8;
  gzFile f = gzopen(name, "wb");
  if (f == nullptr) {
    errors::error_c("cannot open ");
    errors::error_e(name);
  }
  auto* h = new (std::nothrow) vcd_io_gzip(f);
  if (h == nullptr) out_of_memory();
  // Points into the option text without copying it, so that text must outlive the handler.
  h->file_name = name;
  vcd::set_handler(h);
  return true;
}

void vcdz_help() {
  astdio::put(" --vcdgz=FILENAME   dump signal values into a VCD gzip'ed file");
  astdio::new_line();
}
}  // namespace

const hooks_type vcdz_hooks{vcdz_option, vcdz_help, hooks::proc_hook_nil, hooks::proc_hook_nil,
                            hooks::proc_hook_nil};

}  // namespace orb::vcdz
