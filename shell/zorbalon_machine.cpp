#include "shell/zorbalon_machine.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "host/host_services.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "seam/byte_stream.h"
#include "seam/errors.h"
#include "seam/record_check.h"
#include "shell/zorbalon_run.h"
#include "state/game.h"
#include "state/machine_blob.h"

struct ZorbalonMachine::Parts {
  explicit Parts(const MachineSetup& setup)
      : clock(setup.start_time_of_day_s, setup.date, setup.children_on_virtual_time),
        own_host(setup.host ? nullptr : make_host_services()),
        pc(clock, ModuleName::zorbalon, setup.own_folder, setup.host ? *setup.host : *own_host),
        stepper(pc, clock),
        watchers(setup.watchers),
        on_restart(setup.on_restart) {
    clock.set_child_quiet_limit_s(setup.child_quiet_limit_s);
    clock.on_child_host_clock(setup.on_child_host_clock);
    pc.disk().set_shared_directory(setup.shared_folder);
    pc.start_notice = setup.start_notice;
    begin_run();
  }

  // Every run, the first and each restart, starts from fresh state; its watchers are told
  // first, as the blocking program told them.
  void begin_run() {
    if (watchers.on_start) watchers.on_start(pc);
    game = std::make_unique<Game>(pc);
    game->on_frame = watchers.on_frame;
    game->on_game_over = watchers.on_game_over;
    run = ZorbalonRun{};
    fame_score.reset();
    if (on_restart) {
      game->on_name_entry = [this](const Game& g) {
        fame_score = g.field.score;
        if (watchers.on_name_entry) watchers.on_name_entry(g);
      };
    } else {
      game->on_name_entry = watchers.on_name_entry;
    }
  }

  Step step_game() {
    try {
      return ::step(*game, run);
    } catch (const RestartProgram&) {
      if (on_restart) on_restart(pc, fame_score);
      throw;
    }
  }

  Step step_program() {
    return ::step(
        pc, life, [&] { return step_game(); }, [&] { begin_run(); });
  }

  // Programs the machine runs (the checker) go by virtual time, as under zorbsim.
  MachineClock clock;
  std::unique_ptr<HostServices> own_host;
  Pc pc;
  RefreshStepper stepper;
  std::unique_ptr<Game> game;
  ZorbalonRun run;
  ProgramLife life;
  ZorbalonWatchers watchers;
  bool running = false;         // inside step() or run_refresh(): a watcher may be told
  bool inside_refresh = false;  // between run_refresh() and finish_refresh()
  std::function<void(Pc&, std::optional<int>)> on_restart;
  std::optional<int> fame_score;  // the run's game reached the name entry with it (a watcher's)
};

namespace {

// While the programs run, the machine is not to be run again from inside (by a watcher).
class Running {
 public:
  explicit Running(bool& running) : running_(running) {
    if (running_) throw std::logic_error("the machine was run from inside its own step");
    running_ = true;
  }
  ~Running() { running_ = false; }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  bool& running_;
};

void refuse_inside_refresh(bool inside_refresh, const char* what) {
  if (inside_refresh)
    throw std::logic_error(std::string(what) + " between run_refresh and finish_refresh");
}

}  // namespace

ZorbalonMachine::ZorbalonMachine(const MachineSetup& setup)
    : parts_(std::make_unique<Parts>(setup)) {}

ZorbalonMachine::~ZorbalonMachine() {
  if (parts_) parts_->pc.drop_program();  // a checker still running ends with the machine
}

void ZorbalonMachine::step(std::span<const KeyEvent> keys) {
  Parts& p = *parts_;
  const Running running(p.running);
  refuse_inside_refresh(p.inside_refresh, "step");
  p.stepper.step(keys, [&] { return p.step_program(); });
}

void ZorbalonMachine::run_refresh(std::span<const KeyEvent> keys) {
  Parts& p = *parts_;
  const Running running(p.running);
  refuse_inside_refresh(p.inside_refresh, "run_refresh");
  p.inside_refresh = true;
  p.stepper.run_refresh(keys, [&] { return p.step_program(); });
}

void ZorbalonMachine::finish_refresh() {
  Parts& p = *parts_;
  const Running running(p.running);
  if (!p.inside_refresh) throw std::logic_error("finish_refresh without run_refresh");
  p.stepper.advance();
  p.inside_refresh = false;
}

double ZorbalonMachine::now_s() const { return parts_->clock.now_s(); }
const std::string& ZorbalonMachine::last_error_report() const {
  return parts_->pc.last_error_report;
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

// A record as it was saved, padding and all, taken up byte for byte: a copy made field by
// field could leave the padding as it found it, and a save after a load would differ.
template <class Record>
struct SavedRecord {
  std::array<uint8_t, sizeof(Record)> bytes;
  void into(Record& record) const { std::memcpy(&record, bytes.data(), sizeof(Record)); }
  Record value() const {
    Record record;
    into(record);
    return record;
  }
};

template <class Record>
SavedRecord<Record> load_bytes(ByteReader& in) {
  if (in.u32() != sizeof(Record)) throw BlobRefused("the program's records have another layout");
  SavedRecord<Record> record;
  const std::span<const uint8_t> bytes = in.bytes(sizeof(Record));
  std::memcpy(record.bytes.data(), bytes.data(), sizeof(Record));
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
  if (p.running || p.inside_refresh) throw BlobRefused("the machine is inside a refresh");
  save_machine(p.pc, *p.game, blob, [&](ByteWriter& out) {
    save_bytes(out, p.run);
    save_bytes(out, p.life);
    save_bytes(out, p.stepper.state());
  });
}

std::optional<std::string> ZorbalonMachine::load(std::span<const uint8_t> bytes) {
  Parts& p = *parts_;
  const Running running(p.running);
  try {
    load_machine(
        bytes, p.pc, *p.game,
        [&](ByteReader& in, const SavedMachine& saved) -> std::function<void()> {
          const auto run = load_bytes<ZorbalonRun>(in);
          const auto life = load_bytes<ProgramLife>(in);
          const auto stepper = load_bytes<StepperState>(in);
          RecordCheck check;
          refuse_unless_valid(check, run.value().valid(check, saved.game));
          refuse_unless_valid(check, life.value().valid(check));
          refuse_unless_valid(check,
                              stepper.value().valid(check, saved.pc.refreshes, saved.pc.now_s));
          return [&p, run, life, stepper] {
            run.into(p.run);
            life.into(p.life);
            StepperState state;
            stepper.into(state);
            p.stepper.restore(state);
            p.inside_refresh = false;
          };
        });
  } catch (const BlobRefused& refused) {
    return std::string(refused.what());
  }
  return std::nullopt;
}
