// What every edition's host services share: a program is saved with the machine only where
// it is plain data, and only such a host takes one up again.
#include "host/host_services.h"

#include "seam/byte_stream.h"

void ChildProgram::save(ByteWriter&) const {
  throw BlobRefused("the program the machine runs is a process of the host's");
}

std::unique_ptr<ChildProgram> HostServices::resume_program(const std::filesystem::path&,
                                                           const std::filesystem::path&,
                                                           const std::vector<std::string>&,
                                                           ByteReader&) {
  throw BlobRefused("this edition takes up no saved program");
}
