// The page's host services, where no process can be started: files are the page's file
// system, which the page keeps in the browser's storage; a program is no process here (the
// page's own services run the checker in-process, shell/web/main.cpp).
#include <string>

#include "host/host_services.h"
#include "seam/errors.h"

namespace {

class WebHostServices : public HostServices {
 public:
  HostFiles& files() override { return files_; }

  std::unique_ptr<ChildProgram> start_program(const std::filesystem::path&,
                                              const std::vector<std::string>&,
                                              const std::filesystem::path&,
                                              const std::vector<std::string>&, bool) override {
    raise_error(illegal_function_call);
  }

 private:
  PosixHostFiles files_;
};

}  // namespace

std::unique_ptr<HostServices> make_host_services() { return std::make_unique<WebHostServices>(); }
