#include "shell/zorbalon_machine.h"

#include <cstring>
#include <string>
#include <type_traits>

#include "host/host_services.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "seam/byte_stream.h"
#include "seam/record_check.h"
#include "shell/zorbalon_run.h"
#include "state/game.h"
#include "state/machine_blob.h"

struct ZorbalonMachine::Parts {
  explicit Parts(const MachineSetup& setup)
      : clock(setup.start_time_of_day_s, setup.date, true),
        own_host(setup.host ? nullptr : make_host_services()),
        pc(clock, ModuleName::zorbalon, setup.own_folder, setup.host ? *setup.host : *own_host),
        stepper(pc, clock) {
    pc.disk().set_shared_directory(setup.shared_folder);
    pc.start_notice = setup.start_notice;
    begin_run();
  }

  // Every run, the first and each restart, starts from fresh state.
  void begin_run() {
    game = std::make_unique<Game>(pc);
    run = ZorbalonRun{};
  }

  Step step_program() {
    return ::step(
        pc, life, [&] { return ::step(*game, run); }, [&] { begin_run(); });
  }

  // Programs the machine runs (the checker) go by virtual time, as under zorbsim.
  MachineClock clock;
  std::unique_ptr<HostServices> own_host;
  Pc pc;
  RefreshStepper stepper;
  std::unique_ptr<Game> game;
  ZorbalonRun run;
  ProgramLife life;
};

ZorbalonMachine::ZorbalonMachine(const MachineSetup& setup)
    : parts_(std::make_unique<Parts>(setup)) {}

ZorbalonMachine::~ZorbalonMachine() {
  if (parts_) parts_->pc.drop_program();  // a checker still running ends with the machine
}

void ZorbalonMachine::step(std::span<const KeyEvent> keys) {
  parts_->stepper.step(keys, [&] { return parts_->step_program(); });
}

uint64_t ZorbalonMachine::refresh() const { return parts_->stepper.state().refresh; }
bool ZorbalonMachine::ended() const { return parts_->stepper.state().done; }
int ZorbalonMachine::exit_status() const { return parts_->life.status; }
const Display& ZorbalonMachine::display() const { return parts_->pc.display(); }
Speaker& ZorbalonMachine::speaker() { return parts_->pc.speaker(); }
MachinePort& ZorbalonMachine::port() { return parts_->pc.port(); }
bool ZorbalonMachine::game_in_play() const { return parts_->pc.game_in_play(); }
bool ZorbalonMachine::typing_wanted() const { return parts_->pc.typing_wanted(); }

namespace {

// The program's records are plain bytes (trivially copyable, checked where they are
// declared); their sizes lead the section, so another build's layout is refused, not misread.
template <class Record>
void save_bytes(ByteWriter& out, const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record>);
  out.u32(uint32_t(sizeof(Record)));
  out.bytes(std::span(reinterpret_cast<const uint8_t*>(&record), sizeof(Record)));
}

template <class Record>
Record load_bytes(ByteReader& in) {
  if (in.u32() != sizeof(Record)) throw BlobRefused("the program's records have another layout");
  Record record;
  const std::span<const uint8_t> bytes = in.bytes(sizeof(Record));
  std::memcpy(&record, bytes.data(), sizeof(Record));
  return record;
}

// A record's own check, run before anything is taken up: the refusal names what is wrong.
void refuse_unless_valid(const RecordCheck& check, bool valid) {
  if (!valid)
    throw BlobRefused("the program's record of " + std::string(check.wrong()) +
                      " holds a state the game never reaches");
}

}  // namespace

std::vector<uint8_t> ZorbalonMachine::save() const {
  std::vector<uint8_t> blob;
  save(blob);
  return blob;
}

void ZorbalonMachine::save(std::vector<uint8_t>& blob) const {
  const Parts& p = *parts_;
  save_machine(p.pc, *p.game, blob, [&](ByteWriter& out) {
    save_bytes(out, p.run);
    save_bytes(out, p.life);
    save_bytes(out, p.stepper.state());
  });
}

std::optional<std::string> ZorbalonMachine::load(std::span<const uint8_t> bytes) {
  Parts& p = *parts_;
  try {
    load_machine(
        bytes, p.pc, *p.game,
        [&](ByteReader& in, const SavedMachine& saved) -> std::function<void()> {
          const auto run = load_bytes<ZorbalonRun>(in);
          const auto life = load_bytes<ProgramLife>(in);
          const auto stepper = load_bytes<StepperState>(in);
          RecordCheck check;
          refuse_unless_valid(check, run.valid(check, saved.game));
          refuse_unless_valid(check, life.valid(check));
          refuse_unless_valid(check, stepper.valid(check, saved.pc.refreshes, saved.pc.now_s));
          return [&p, run, life, stepper] {
            p.run = run;
            p.life = life;
            p.stepper.restore(stepper);
          };
        });
  } catch (const BlobRefused& refused) {
    return std::string(refused.what());
  }
  return std::nullopt;
}
