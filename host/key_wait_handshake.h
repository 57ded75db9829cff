#pragma once
// The handshake between a program started under virtual time and the runner that started
// it. The runner hands the child one end of a socket and names its descriptor in
// `key_wait_fd_variable`; the child says `hello_byte` once, and `waiting_byte` each time it
// waits for a key with none in hand, after its output so far is written. The runner answers
// every wait with one refresh of virtual time: a key on the child's input, or `refresh_byte`
// on the socket when that refresh brought none. Virtual time moves only at those waits, so
// a run is the same however long the child takes on the host. A child that lets the
// runner's quiet limit pass without a word (before its hello, or from one wait to the next),
// or closes the socket and does not end, has broken it off: the runner ends the run or,
// where allowed, goes on by the host clock and closes its end, so the child's next word fails
// and it keeps its own time by the host clock too.
inline constexpr const char* key_wait_fd_variable = "ZORB_KEY_WAIT_FD";
inline constexpr char hello_byte = 'H';
inline constexpr char waiting_byte = 'W';
inline constexpr char refresh_byte = '.';
// The descriptor number the socket has in the child.
inline constexpr int child_key_wait_fd = 3;
