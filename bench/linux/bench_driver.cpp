// Measures the Linux program the way its users feel it: how fast its window appears, how much
// memory it holds, how exactly a stop freezes the time, and how much processor time it uses
// running and idle. Start-up and memory are compared with two floors launched in turn under
// the same conditions: an empty Qt window of the same outline, and the same window drawing a
// line of Japanese text in the program's face, the least a program of its kind must do. The
// ratios are to the second. The processor time of the running display is compared with that
// window showing a running time, drawn again at the program's interval, measured over the
// same seconds.
//
// The time to the window is read from the X server's own notices (the window manager maps
// the frame around the new window), never by asking again and again; memory from the
// kernel's summary of the process's mappings; processor time from the scheduler's
// nanosecond counters of each thread.
//
// Usage: bench_driver <hayamiru> <floor_window> <floor_text_window> <result.json> [launches]
// on the X display in DISPLAY, with a window manager running.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"

namespace {

using hayamiru::bench::median;
using hayamiru::bench::StopErrors;
using hayamiru::bench::stopErrors;
using hayamiru::bench::StopSample;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void sleepMs(double milliseconds) {
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

[[noreturn]] void fail(const std::string& message, int code) {
  std::fprintf(stderr, "bench_driver: %s\n", message.c_str());
  std::exit(code);
}

class XConnection {
 public:
  XConnection() : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) {
      fail("cannot open the X display", 2);
    }
    root_ = DefaultRootWindow(display_);
    // Every window the window manager frames or maps at the top is reported here.
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // A window of our own, to receive the clipboard's contents.
    requestor_ = XCreateWindow(display_, root_, 0, 0, 1, 1, 0, CopyFromParent, InputOnly,
                               CopyFromParent, 0, nullptr);
    netWmPid_ = XInternAtom(display_, "_NET_WM_PID", False);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDeleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8String_ = XInternAtom(display_, "UTF8_STRING", False);
    transfer_ = XInternAtom(display_, "BENCH_CLIPBOARD", False);
    XSync(display_, False);
  }
  ~XConnection() { XCloseDisplay(display_); }
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  Window root() const { return root_; }

  // Blocks until an event arrives or `timeoutMs` passes.
  std::optional<XEvent> nextEvent(double timeoutMs) {
    const Clock::time_point start = Clock::now();
    while (XPending(display_) == 0) {
      const double left = timeoutMs - millisecondsSince(start);
      if (left <= 0) {
        return std::nullopt;
      }
      pollfd descriptor{ConnectionNumber(display_), POLLIN, 0};
      poll(&descriptor, 1, static_cast<int>(std::ceil(left)));
    }
    XEvent event;
    XNextEvent(display_, &event);
    return event;
  }

  pid_t processOf(Window window) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display_, window, netWmPid_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
      if (format == 32 && count == 1) {
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
      }
      XFree(data);
    }
    return pid;
  }

  bool viewable(Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, window, &attributes) != 0 &&
           attributes.map_state == IsViewable;
  }

  void askToClose(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = wmProtocols_;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wmDeleteWindow_);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window, False, NoEventMask, &event);
    XFlush(display_);
  }

  // A real left click through the server's input queue; returns once the server has
  // delivered it.
  void click(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  void movePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }

  // Where a point of `window` lies on the screen.
  std::pair<int, int> onScreen(Window window, int x, int y) {
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(display_, window, root_, x, y, &rootX, &rootY, &child);
    return {rootX, rootY};
  }

  std::string clipboardText() {
    XConvertSelection(display_, clipboard_, utf8String_, transfer_, requestor_, CurrentTime);
    XFlush(display_);
    const Clock::time_point start = Clock::now();
    for (;;) {
      const std::optional<XEvent> event = nextEvent(2000 - millisecondsSince(start));
      if (!event) {
        return {};
      }
      if (event->type != SelectionNotify) {
        continue;
      }
      if (event->xselection.property == None) {
        return {};
      }
      Atom type = None;
      int format = 0;
      unsigned long count = 0;
      unsigned long after = 0;
      unsigned char* data = nullptr;
      std::string text;
      if (XGetWindowProperty(display_, requestor_, transfer_, 0, 4096, True, AnyPropertyType, &type,
                             &format, &count, &after, &data) == Success &&
          data != nullptr) {
        text.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
      }
      return text;
    }
  }

 private:
  Display* display_;
  Window root_;
  Window requestor_;
  Atom netWmPid_;
  Atom wmProtocols_;
  Atom wmDeleteWindow_;
  Atom clipboard_;
  Atom utf8String_;
  Atom transfer_;
};

struct Launched {
  pid_t pid = 0;
  Window window = None;
  double millisecondsToWindow = 0;
};

// Starts `program` with `arguments` and waits, on the server's notices, until its top-level
// window is mapped and viewable: inside the window manager's frame, and the frame mapped.
Launched launch(XConnection& x, const std::string& program,
                const std::vector<std::string>& arguments = {}) {
  XSync(x.display(), False);
  while (XPending(x.display()) != 0) {
    XEvent stale;
    XNextEvent(x.display(), &stale);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  Launched result;
  const Clock::time_point started = Clock::now();
  result.pid = fork();
  if (result.pid == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  std::map<Window, Window> clientOfFrame;
  const auto ours = [&](Window window) { return x.processOf(window) == result.pid; };
  const auto done = [&](Window client) {
    result.window = client;
    result.millisecondsToWindow = millisecondsSince(started);
  };
  Window waitingFor = None;
  for (;;) {
    const std::optional<XEvent> event = x.nextEvent(20000 - millisecondsSince(started));
    if (!event) {
      fail("no window of " + program + " within 20 s", 3);
    }
    if (event->type == ReparentNotify && ours(event->xreparent.window)) {
      clientOfFrame[event->xreparent.parent] = event->xreparent.window;
    } else if (event->type == MapNotify && !event->xmap.override_redirect) {
      const Window mapped = event->xmap.window;
      if (waitingFor != None && mapped == waitingFor) {
        done(mapped);
        return result;
      }
      const auto frame = clientOfFrame.find(mapped);
      const Window client = frame != clientOfFrame.end() ? frame->second
                            : ours(mapped)               ? mapped
                                                         : None;
      if (client == None) {
        continue;
      }
      if (x.viewable(client)) {
        done(client);
        return result;
      }
      // The frame is up before the window inside it: wait for that one's own notice.
      XSelectInput(x.display(), client, StructureNotifyMask);
      waitingFor = client;
      if (x.viewable(client)) {
        done(client);
        return result;
      }
    }
  }
}

void closeAndWait(XConnection& x, const Launched& launched) {
  x.askToClose(launched.window);
  const int descriptor = static_cast<int>(syscall(SYS_pidfd_open, launched.pid, 0));
  if (descriptor >= 0) {
    pollfd ended{descriptor, POLLIN, 0};
    if (poll(&ended, 1, 10000) <= 0) {
      kill(launched.pid, SIGKILL);
    }
    close(descriptor);
  }
  waitpid(launched.pid, nullptr, 0);
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream file{path};
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Memory {
  double rssKiB = 0;
  double anonymousKiB = 0;
  double pssKiB = 0;
};

Memory memoryOf(pid_t pid) {
  Memory memory;
  std::istringstream lines(readFile("/proc/" + std::to_string(pid) + "/smaps_rollup"));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    double kib = 0;
    fields >> name >> kib;
    if (name == "Rss:") {
      memory.rssKiB = kib;
    } else if (name == "Pss:") {
      memory.pssKiB = kib;
    } else if (name == "Anonymous:") {
      memory.anonymousKiB = kib;
    }
  }
  return memory;
}

// Processor time of all threads of a process, in milliseconds, from the nanoseconds the
// scheduler counts for each.
double cpuMilliseconds(pid_t pid) {
  double nanoseconds = 0;
  std::error_code error;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    nanoseconds += std::strtod(readFile(task.path() / "schedstat").c_str(), nullptr);
  }
  return nanoseconds / 1e6;
}

// The measured time of the copied result line, from its "『 [hh時間 ][nn分 ]ss.zzz秒 』":
// the digit groups are hours, minutes, seconds and milliseconds, from the right.
std::optional<double> measuredMilliseconds(const std::string& line) {
  const std::string open = "『";
  const std::string close = "』";
  const std::size_t from = line.find(open);
  const std::size_t to = line.find(close, from);
  if (from == std::string::npos || to == std::string::npos) {
    return std::nullopt;
  }
  std::vector<long long> groups;
  std::string digits;
  for (std::size_t i = from + open.size(); i <= to; ++i) {
    if (i < to && line[i] >= '0' && line[i] <= '9') {
      digits += line[i];
    } else if (!digits.empty()) {
      groups.push_back(std::stoll(digits));
      digits.clear();
    }
  }
  if (groups.size() < 2) {
    return std::nullopt;
  }
  const double weights[] = {1, 1000, 60000, 3600000};
  double total = 0;
  for (std::size_t i = 0; i < groups.size() && i < 4; ++i) {
    total += static_cast<double>(groups[groups.size() - 1 - i]) * weights[i];
  }
  return total;
}

// The centres of the main window's buttons, in its client area (the program's layout).
struct Point {
  int x;
  int y;
};
constexpr Point kStartButton{25, 23};
constexpr Point kStopButton{76, 23};
constexpr Point kCopyButton{243, 23};
constexpr Point kResetButton{286, 23};
// The interval of the program's running display (app/layout.h).
constexpr int kDisplayIntervalMs = 300;

struct LaunchFigures {
  std::vector<double> startMs;
  std::vector<double> rssKiB;
  std::vector<double> anonymousKiB;
  std::vector<double> pssKiB;

  void measure(XConnection& x, const std::string& program) {
    const Launched launched = launch(x, program);
    startMs.push_back(launched.millisecondsToWindow);
    sleepMs(1000);
    const Memory memory = memoryOf(launched.pid);
    rssKiB.push_back(memory.rssKiB);
    anonymousKiB.push_back(memory.anonymousKiB);
    pssKiB.push_back(memory.pssKiB);
    closeAndWait(x, launched);
  }
};

struct Comparison {
  const char* measure;
  const char* key;
  double program;
  double emptyFloor;
  double textFloor;
  double target;  // the greatest ratio to the text floor aimed at; 0 for none

  double ratio() const { return program / textFloor; }
};

// Where a figure stands against what is aimed at.
const char* verdict(double value, double target) {
  return value <= target ? "ok" : "over";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: bench_driver <hayamiru> <floor_window> <floor_text_window> <result.json> "
                 "[launches]\n");
    return 2;
  }
  const std::string program = argv[1];
  const std::string floorProgram = argv[2];
  const std::string textFloorProgram = argv[3];
  const std::string jsonPath = argv[4];
  const int launches = argc > 5 ? std::atoi(argv[5]) : 30;
  XConnection x;

  // Start-up and memory, in turn, so that machine noise hits both alike.
  LaunchFigures programFigures;
  LaunchFigures floorFigures;
  LaunchFigures textFloorFigures;
  for (int i = 0; i < launches; ++i) {
    floorFigures.measure(x, floorProgram);
    textFloorFigures.measure(x, textFloorProgram);
    programFigures.measure(x, program);
  }

  // Stop accuracy and processor time on one running instance.
  const Launched p = launch(x, program);
  sleepMs(500);
  const auto at = [&](Point point) { return x.onScreen(p.window, point.x, point.y); };
  const auto clickAt = [&](Point point) {
    const auto [screenX, screenY] = at(point);
    x.click(screenX, screenY);
  };
  std::vector<StopSample> stops;
  const std::pair<double, int> plan[] = {{500, 9}, {3000, 5}, {20000, 3}};
  for (const auto& [interval, repeats] : plan) {
    for (int i = 0; i < repeats; ++i) {
      clickAt(kStartButton);
      const Clock::time_point started = Clock::now();
      sleepMs(interval);
      clickAt(kStopButton);
      const double driverInterval = millisecondsSince(started);
      sleepMs(200);
      clickAt(kCopyButton);
      sleepMs(200);
      const std::string line = x.clipboardText();
      const std::optional<double> shown = measuredMilliseconds(line);
      if (!shown) {
        fail("no time in the copied line \"" + line + "\"", 4);
      }
      stops.push_back({interval, *shown - driverInterval});
      clickAt(kResetButton);
      sleepMs(200);
    }
  }

  const double idleBefore = cpuMilliseconds(p.pid);
  sleepMs(20000);
  const double idleCpu = cpuMilliseconds(p.pid) - idleBefore;
  clickAt(kStartButton);
  // Away from the window once the click is through, as a hot key's user's pointer is: the
  // button's hint would open a window of its own in the middle of the measure.
  sleepMs(200);
  x.movePointer(0, 0);
  // The floor runs its display over the same seconds, so that what else the machine does
  // weighs on both alike. Started once the program's button has been clicked: its window may
  // come up over the program's.
  const Launched floorRunning =
      launch(x, textFloorProgram, {"--running", std::to_string(kDisplayIntervalMs)});
  sleepMs(500);
  const double runBefore = cpuMilliseconds(p.pid);
  const double floorRunBefore = cpuMilliseconds(floorRunning.pid);
  sleepMs(20000);
  const double runCpu = cpuMilliseconds(p.pid) - runBefore;
  const double floorRunCpu = cpuMilliseconds(floorRunning.pid) - floorRunBefore;
  closeAndWait(x, floorRunning);
  clickAt(kStopButton);
  clickAt(kResetButton);
  closeAndWait(x, p);

  const StopErrors errors = stopErrors(stops);
  const double runPercent = runCpu / 20000.0 * 100.0;
  const double floorRunPercent = floorRunCpu / 20000.0 * 100.0;
  const double idlePercent = idleCpu / 20000.0 * 100.0;

  const auto compared = [&](const char* measure, const char* key,
                            std::vector<double> LaunchFigures::*figures, double target) {
    return Comparison{measure,
                      key,
                      median(programFigures.*figures),
                      median(floorFigures.*figures),
                      median(textFloorFigures.*figures),
                      target};
  };
  const Comparison comparisons[] = {
      compared("launch to window mapped (ms)", "startup_ms", &LaunchFigures::startMs, 1.10),
      compared("resident 1 s later (KiB)", "rss_kib", &LaunchFigures::rssKiB, 0),
      compared("anonymous 1 s later (KiB)", "anonymous_kib", &LaunchFigures::anonymousKiB, 1.10),
      compared("proportional 1 s later (KiB)", "pss_kib", &LaunchFigures::pssKiB, 0),
  };
  constexpr double kRunningTargetPercent = 0.10;

  std::printf("medians of %d launches each      %10s %10s %10s %6s\n", launches, "Hayamiru",
              "empty", "text", "ratio");
  for (const Comparison& c : comparisons) {
    std::printf("%-34s %10.1f %10.1f %10.1f %6.2f", c.measure, c.program, c.emptyFloor, c.textFloor,
                c.ratio());
    if (c.target > 0) {
      std::printf("  (<= %.2f: %s)", c.target, verdict(c.ratio(), c.target));
    }
    std::printf("\n");
  }
  std::printf("(ratio: to the floor drawing Japanese text; empty: the empty window)\n");
  std::printf("%-34s %10.2f\n", "stop error (ms, median of |err|)", errors.medianMs);
  std::printf("%-34s %10.2f\n", "stop error (ms, worst)", errors.worstMs);
  for (const StopSample& s : stops) {
    std::printf("  stop after %6.0f ms: error %+7.2f ms\n", s.intervalMs, s.errorMs);
  }
  std::printf("%-34s %10.3f  (ns counts; <= %.2f: %s)\n", "CPU running (% of a core, 20 s)",
              runPercent, kRunningTargetPercent, verdict(runPercent, kRunningTargetPercent));
  std::printf("%-34s %10.3f  (ratio %.2f; the text window drawing a running time)\n",
              "  floor over the same 20 s", floorRunPercent, runPercent / floorRunPercent);
  std::printf("%-34s %10.3f  (ns counts; 0: %s)\n", "CPU idle (% of a core, 20 s)", idlePercent,
              verdict(idlePercent, 0));

  std::ofstream json{jsonPath};
  json << "{\n  \"launches\": " << launches << ",\n";
  for (const Comparison& c : comparisons) {
    json << "  \"" << c.key << "_median\": " << c.program << ",\n"
         << "  \"floor_" << c.key << "_median\": " << c.emptyFloor << ",\n"
         << "  \"text_floor_" << c.key << "_median\": " << c.textFloor << ",\n"
         << "  \"" << c.key << "_ratio\": " << c.program / c.emptyFloor << ",\n"
         << "  \"" << c.key << "_ratio_to_text_floor\": " << c.ratio() << ",\n";
  }
  json << "  \"stop_error_ms_median\": " << errors.medianMs << ",\n"
       << "  \"stop_error_ms_worst\": " << errors.worstMs << ",\n"
       << "  \"cpu_counter\": \"schedstat\",\n"
       << "  \"cpu_running_percent\": " << runPercent << ",\n"
       << "  \"text_floor_cpu_running_percent\": " << floorRunPercent << ",\n"
       << "  \"cpu_running_ratio_to_text_floor\": " << runPercent / floorRunPercent << ",\n"
       << "  \"cpu_idle_percent\": " << idlePercent << "\n"
       << "}\n";
  return 0;
}
