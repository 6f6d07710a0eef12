#pragma once
// A virtual X server for window tests that need the X input path itself:
// Xvfb on a display of its own, whose own key repeat repeats a key held down
// through the X test extension, and a relay between the server and the
// program that hands the program each repeat's release some milliseconds
// before the press that follows it, as a busy machine does now and then
// (the program then reads the release before the press has arrived). X
// types stay in the .cpp: Xlib's macros clash with Qt's names.

#include <sys/types.h>

#include <atomic>
#include <string>
#include <thread>

namespace karvel::testing {

class VirtualDisplay {
 public:
  VirtualDisplay() = default;
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // Starts the server with the key repeat given (the delay before the first
  // repeat and the time between repeats) and the relay; false with the
  // reason when the server cannot run here.
  bool Start(int repeatDelayMs, int repeatIntervalMs, std::string& why);

  // What DISPLAY names for the program: the relay.
  std::string ProgramDisplay() const { return ":" + std::to_string(relayNumber_); }
  // The server itself, for the keyboard.
  std::string ServerDisplay() const { return ":" + std::to_string(serverNumber_); }

 private:
  void Relay();

  pid_t server_ = -1;
  int serverNumber_ = -1;
  int relayNumber_ = -1;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::thread relay_;
};

// Presses keys on the server through its test extension, as a keyboard
// does: a key held down is repeated by the server. Keys are named as X
// names them ("Return", "Alt_L", "y", "Escape").
class TestKeyboard {
 public:
  explicit TestKeyboard(const std::string& display);
  ~TestKeyboard();
  TestKeyboard(const TestKeyboard&) = delete;
  TestKeyboard& operator=(const TestKeyboard&) = delete;

  bool Works() const { return display_ != nullptr; }
  void Down(const char* key);
  void Up(const char* key);

 private:
  void Send(const char* key, bool down);

  void* display_ = nullptr;
};

}  // namespace karvel::testing
