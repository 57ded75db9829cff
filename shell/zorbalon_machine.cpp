#include "shell/zorbalon_machine.h"

#include "host/host_services.h"
#include "machine/machine_clock.h"
#include "machine/refresh_stepper.h"
#include "pc/machine_port.h"
#include "pc/pc.h"
#include "pc/program.h"
#include "shell/zorbalon_run.h"
#include "state/game.h"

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
