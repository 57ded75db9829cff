// The paths the tests find the built programs and folders by, unless the environment
// already names them (ctest passes them; a test program run by hand gets these).
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("ZORB_GAME_DIR", ZORB_GAME_DIR_DEFAULT, 0);
    setenv("ZORB_DATA_DIR", ZORB_DATA_DIR_DEFAULT, 0);
    setenv("ZORBSIM", ZORBSIM_DEFAULT, 0);
    setenv("ZORBTOOL", ZORBTOOL_DEFAULT, 0);
    setenv("TALLYR", TALLYR_DEFAULT, 0);
    setenv("ZORB_SOURCE_DIR", ZORB_SOURCE_DIR_DEFAULT, 0);
  }
};

const TestEnvironment environment;

}  // namespace
