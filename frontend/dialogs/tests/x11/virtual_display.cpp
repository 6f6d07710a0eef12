/*
 * Starts Xvfb with a chosen key repeat, then a relay thread that listens on an abstract socket
 * under another display number and joins each program connection to a new connection of its own to
 * the server. The program's requests pass on unchanged; the server's bytes collect per connection
 * in a Link, which cuts them into whole X messages and holds back a press that repeats the release
 * just passed on. The display names mean something only after Start succeeds; the destructor wakes
 * the relay through a pipe, joins it and then ends the server. TestKeyboard talks to the server
 * directly, not through the relay.
 */
#include "frontend/dialogs/tests/x11/virtual_display.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Handed to posix_spawnp so that Xvfb runs with the test's own environment.
extern char** environ;

namespace karvel::testing {

namespace {

// How long a repeat's press waits behind its release: enough for the
// program to have handled the release, well below the repeat's interval.
constexpr auto kPressHeldBack = std::chrono::milliseconds(15);

// X message types, the high bit (sent by a client) aside.
constexpr unsigned char kReply = 1, kKeyPress = 2, kKeyRelease = 3, kGenericEvent = 35;

// For display 5 this gives /tmp/.X11-unix/X5, which is also the name used in the abstract
// namespace.
std::string SocketName(int display) {
  return "/tmp/.X11-unix/X" + std::to_string(display);
}

// A socket name in the abstract namespace, which the X library tries first.
socklen_t AbstractAddress(int display, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  const std::string name = SocketName(display);
  // The zero byte that memset leaves at sun_path[0] marks the abstract namespace, and the name
  // carries no terminator, so the length counts the family, that byte and the name: offsetof + 1 +
  // 17 for display 5.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

// The server's abstract socket, else its socket file.
int ConnectToServer(int display) {
  // The abstract name comes first and the socket file second; a failed connect closes its socket
  // before the next try.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    socklen_t length = sizeof address;
    if (abstract) {
      length = AbstractAddress(display, address);
    } else {
      // The length stays the full struct, and the zeroed struct ends the path.
      address.sun_family = AF_UNIX;
      const std::string name = SocketName(display);
      std::memcpy(address.sun_path, name.data(), name.size());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) return fd;
    close(fd);
  }
  return -1;
}

// Loops until every byte has gone, since send may take only part; MSG_NOSIGNAL turns a closed peer
// into an error rather than SIGPIPE.
bool SendAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// One connection of the program: its requests go to the server as they
// are; the server's messages are taken apart, so that the press of a
// repeat (a press of the key just released, with the release's time) goes
// on a little after the release.
struct Link {
  int program = -1;
  int server = -1;
  std::vector<unsigned char> fromServer;  // not yet a whole message
  bool opened = false;                    // the server's answer to the connection passed
  bool ordered = false;                   // the program has said its byte order
  bool bigEndian = false;
  // The last message passed on, kept so that a press can be matched against a release of the same
  // key at the same time.
  unsigned char lastType = 0, lastKey = 0;
  uint32_t lastTime = 0;

  // Reads a 1 to 4 byte unsigned field in the byte order the program chose: bytes 10 00 give 16
  // little-endian and 4096 big-endian.
  uint32_t Number(const unsigned char* at, int bytes) const {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
      value |= uint32_t(at[i]) << shift;
    }
    return value;
  }

  // Passes on every whole message; false when the program is gone.
  bool Forward() {
    size_t at = 0;
    bool ok = true;
    while (ok) {
      const size_t left = fromServer.size() - at;
      const unsigned char* message = fromServer.data() + at;
      size_t size = 0;
      // The answer to the connection setup has an 8-byte header whose 16-bit field at offset 6
      // counts further 4-byte units.
      if (!opened) {
        if (left < 8) break;
        size = 8 + 4 * size_t(Number(message + 6, 2));
      } else {
        // After setup, events and errors are 32 bytes; replies and generic events add four times
        // the 32-bit length at offset 4, so a reply with length 2 takes 40 bytes.
        if (left < 32) break;
        const unsigned char type = message[0] & 0x7f;
        size =
            32 + (type == kReply || type == kGenericEvent ? 4 * size_t(Number(message + 4, 4)) : 0);
      }
      // A partial message stays in fromServer until the next read completes it.
      if (left < size) break;
      if (opened) {
        const unsigned char type = message[0] & 0x7f;
        // In key events byte 1 is the key code and bytes 4 to 7 the server's time.
        const uint32_t time = Number(message + 4, 4);
        // A press matching the release just sent is the server's repeat; waiting kPressHeldBack
        // lets the program read the release alone first. The sleep stalls the whole relay thread,
        // every link included.
        if (type == kKeyPress && lastType == kKeyRelease && lastKey == message[1] &&
            lastTime == time)
          std::this_thread::sleep_for(kPressHeldBack);
        lastType = type;
        lastKey = message[1];
        lastTime = time;
      }
      ok = SendAll(program, message, size);
      // Set after the first message, so only the setup answer is sized by its header.
      opened = true;
      at += size;
    }
    fromServer.erase(fromServer.begin(), fromServer.begin() + static_cast<std::ptrdiff_t>(at));
    return ok;
  }
};

}  // namespace

bool VirtualDisplay::Start(int repeatDelayMs, int repeatIntervalMs, std::string& why) {
  // Xvfb's -displayfd writes the number it picked into the write end of this pipe.
  int number[2];
  if (pipe(number) != 0) {
    why = "no pipe";
    return false;
  }
  // Only the write end must reach the server; the read end is closed in the child on exec.
  fcntl(number[0], F_SETFD, FD_CLOEXEC);
  const std::string fd = std::to_string(number[1]);
  const std::string delay = std::to_string(repeatDelayMs);
  const std::string interval = std::to_string(repeatIntervalMs);
  // -noreset keeps the server as it is when its last client leaves; -ardelay and -arinterval set
  // its key repeat.
  std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen",     "0",
                                   "1280x1024x24", "-dpi",       "96",  "-nolisten",   "tcp",
                                   "-noreset",     "-ardelay",   delay, "-arinterval", interval};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = posix_spawnp(&server_, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's copy closed, a server that dies before writing ends the read below with EOF.
  close(number[1]);
  if (spawned != 0) {
    server_ = -1;
    close(number[0]);
    why = "Xvfb cannot be started: " + std::string(std::strerror(spawned));
    return false;
  }
  // The server writes its display's number once it listens.
  std::string said;
  // Each poll waits up to 20 s for the next byte, and reading stops at a newline, so "1\n" leaves
  // "1".
  pollfd wait{number[0], POLLIN, 0};
  char c = 0;
  while (poll(&wait, 1, 20000) > 0 && read(number[0], &c, 1) == 1 && c != '\n') said += c;
  close(number[0]);
  if (said.empty()) {
    why = "Xvfb did not start";
    return false;
  }
  serverNumber_ = std::stoi(said);

  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The relay takes the first abstract name among displays 200 to 399 that bind accepts.
  for (int n = 200; listener_ >= 0 && n < 400; ++n) {
    sockaddr_un address;
    const socklen_t length = AbstractAddress(n, address);
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      relayNumber_ = n;
      break;
    }
  }
  // A byte written to wake_[1] is what stops the relay's poll.
  if (relayNumber_ < 0 || listen(listener_, 8) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    why = "no display left for the relay";
    return false;
  }
  relay_ = std::thread([this] { Relay(); });
  return true;
}

void VirtualDisplay::Relay() {
  // The links belong to the relay thread alone, so they need no lock.
  std::vector<Link> links;
  for (;;) {
    // Slot 0 is the wake pipe and slot 1 the listener; link i has slot 2+2i for the program and
    // 3+2i for the server, rebuilt on every pass.
    std::vector<pollfd> waits = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const Link& link : links) {
      waits.push_back({link.program, POLLIN, 0});
      waits.push_back({link.server, POLLIN, 0});
    }
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    // Any event on the wake pipe, including its write end closing, ends the loop.
    if (waits[0].revents != 0) break;
    if (waits[1].revents & POLLIN) {
      const int program = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      // Each program gets its own server connection; when the server cannot be reached, the
      // program's connection is closed.
      const int server = program >= 0 ? ConnectToServer(serverNumber_) : -1;
      if (server >= 0) {
        Link link;
        link.program = program;
        link.server = server;
        links.push_back(std::move(link));
      } else if (program >= 0) {
        close(program);
      }
    }
    std::vector<bool> gone(links.size(), false);
    unsigned char buffer[65536];
    // A link accepted in this pass has no slots in waits yet, and the bound skips it.
    for (size_t i = 0; i < links.size() && 2 + 2 * i + 1 < waits.size(); ++i) {
      Link& link = links[i];
      if (waits[2 + 2 * i].revents != 0) {
        const ssize_t got = read(link.program, buffer, sizeof buffer);
        if (got <= 0) {
          gone[i] = true;
        } else {
          // The first byte of the program's setup request, 'B' or 'l', gives the byte order of all
          // later fields.
          if (!link.ordered) link.bigEndian = buffer[0] == 'B';
          link.ordered = true;
          gone[i] = !SendAll(link.server, buffer, static_cast<size_t>(got));
        }
      }
      // The server side is skipped once the program side has failed.
      if (!gone[i] && waits[2 + 2 * i + 1].revents != 0) {
        const ssize_t got = read(link.server, buffer, sizeof buffer);
        if (got <= 0) {
          gone[i] = true;
        } else {
          link.fromServer.insert(link.fromServer.end(), buffer, buffer + got);
          gone[i] = !link.Forward();
        }
      }
    }
    // Runs backwards so that each erase leaves the indexes still to be visited unchanged.
    for (size_t i = links.size(); i-- > 0;) {
      if (!gone[i]) continue;
      close(links[i].program);
      close(links[i].server);
      links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  for (const Link& link : links) {
    close(link.program);
    close(link.server);
  }
}

VirtualDisplay::~VirtualDisplay() {
  // The relay must be joined before the descriptors it polls are closed.
  if (relay_.joinable()) {
    const char stop = 0;
    if (write(wake_[1], &stop, 1) != 1) {
    }
    relay_.join();
  }
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
  if (server_ > 0) {
    // waitpid reaps the server after SIGTERM, so that no zombie is left behind.
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

TestKeyboard::TestKeyboard(const std::string& display) {
  // This opens the server itself and not the relay; without XTest, display_ stays null and Works()
  // is false.
  Display* opened = XOpenDisplay(display.c_str());
  int event = 0, error = 0, major = 0, minor = 0;
  if (opened && !XTestQueryExtension(opened, &event, &error, &major, &minor)) {
    XCloseDisplay(opened);
    opened = nullptr;
  }
  display_ = opened;
}

TestKeyboard::~TestKeyboard() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

void TestKeyboard::Down(const char* key) {
  Send(key, true);
}
void TestKeyboard::Up(const char* key) {
  Send(key, false);
}

void TestKeyboard::Send(const char* key, bool down) {
  auto* display = static_cast<Display*>(display_);
  if (!display) return;
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
  // CurrentTime lets the server stamp the event with its own time.
  XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime);
  // Handled by the server before the next step of the test.
  XSync(display, False);
}

}  // namespace karvel::testing
