// Measures the Windows program the way its users feel it: how fast its window appears, how
// much memory it holds, how exactly a stop freezes the time, and how much processor time it
// uses running and idle. Start-up and memory are compared with two empty-window programs
// launched in turn under the same conditions: the bare floor, and the same window in a
// program that loads the common controls 6 that Hayamiru's manifest asks for (the cost of
// that library under Wine is most of what separates the two floors).
//
// Usage: bench_driver <Hayamiru.exe> <floor_window.exe> <floor_common_controls.exe>
//                     <result.json> [launches]

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hayamiru_version.h"

#include "figures.h"

namespace {

using hayamiru::bench::median;
using hayamiru::bench::StopErrors;
using hayamiru::bench::stopErrors;
using hayamiru::bench::StopSample;

double nowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / frequency;
}

struct Launched {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
  double millisecondsToWindow = 0;
};

// Starts `exe` and waits until its top-level window with `title` is visible.
Launched launch(const std::wstring& exe, const wchar_t* title) {
  Launched result;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  std::wstring commandLine = L"\"" + exe + L"\"";
  const std::wstring folder = std::filesystem::path(exe).parent_path().wstring();
  const double started = nowMs();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &result.process)) {
    std::fwprintf(stderr, L"cannot start %ls\n", exe.c_str());
    std::exit(2);
  }
  for (;;) {
    HWND window = FindWindowW(nullptr, title);
    if (window != nullptr && IsWindowVisible(window)) {
      result.window = window;
      result.millisecondsToWindow = nowMs() - started;
      return result;
    }
    if (nowMs() - started > 20000) {
      std::fwprintf(stderr, L"no window \"%ls\" within 20 s\n", title);
      std::exit(3);
    }
    // A 1 ms poll: spinning would take a core from the program being timed.
    Sleep(1);
  }
}

void closeAndWait(Launched& launched) {
  PostMessageW(launched.window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(launched.process.hProcess, 10000) != WAIT_OBJECT_0) {
    TerminateProcess(launched.process.hProcess, 1);
    WaitForSingleObject(launched.process.hProcess, 5000);
  }
  CloseHandle(launched.process.hThread);
  CloseHandle(launched.process.hProcess);
}

struct Memory {
  double workingSetKiB = 0;
  double privateKiB = 0;
};

Memory memoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(process, &counters, sizeof counters);
  // Under Wine PrivateUsage reads 0; PagefileUsage holds the private figure on both systems.
  return {static_cast<double>(counters.WorkingSetSize) / 1024.0,
          static_cast<double>(counters.PagefileUsage) / 1024.0};
}

// Processor time of all threads of a process, in milliseconds, as the system counts it: in
// 10 ms ticks. (GetProcessTimes on another process is wrong under Wine; the threads' own times
// are right everywhere.)
double cpuMillisecondsInTicks(DWORD processId) {
  double total = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != processId) {
      continue;
    }
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) {
      continue;
    }
    FILETIME creation, exit, kernel, user;
    if (GetThreadTimes(thread, &creation, &exit, &kernel, &user)) {
      const auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                   t.dwLowDateTime) /
               10000.0;
      };
      total += ms(kernel) + ms(user);
    }
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return total;
}

std::string readHostFile(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Under Wine the host's /proc is reachable as Z:\proc. Its scheduler statistics count each
// thread's processor time in nanoseconds, where the 10 ms ticks above cannot tell 0.15 % of
// a core from 0.2 % over 20 s. Finds the live host process named `name` that started last
// (zombies of earlier launches may linger unreaped); an empty result means none was found.
std::wstring hostProcessFolder(const std::wstring& name) {
  std::wstring best;
  unsigned long long bestStart = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) {
    return best;
  }
  do {
    const std::wstring id = found.cFileName;
    if (id.empty() || id.find_first_not_of(L"0123456789") != std::wstring::npos) {
      continue;
    }
    const std::wstring folder = L"Z:\\proc\\" + id;
    std::string comm = readHostFile(folder + L"\\comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\0')) {
      comm.pop_back();
    }
    if (std::wstring(comm.begin(), comm.end()) != name) {
      continue;
    }
    // After the name in parentheses: the state, then 18 more fields up to the start time.
    const std::string stat = readHostFile(folder + L"\\stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
      continue;
    }
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    fields >> state;
    std::string field;
    for (int i = 0; i < 18; ++i) {
      fields >> field;
    }
    unsigned long long start = 0;
    fields >> start;
    if (state != "Z" && state != "X" && start >= bestStart) {
      best = folder;
      bestStart = start;
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return best;
}

double hostCpuMilliseconds(const std::wstring& processFolder) {
  double nanoseconds = 0;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((processFolder + L"\\task\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    return 0;
  }
  do {
    if (found.cFileName[0] == L'.') {
      continue;
    }
    const std::string schedstat =
        readHostFile(processFolder + L"\\task\\" + found.cFileName + L"\\schedstat");
    nanoseconds += std::strtod(schedstat.c_str(), nullptr);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return nanoseconds / 1e6;
}

// Processor time of the measured program, by the finest counter available.
class CpuMeter {
 public:
  CpuMeter(DWORD processId, const std::wstring& hostName)
      : processId_(processId), hostFolder_(hostProcessFolder(hostName)) {}

  bool nanosecondCounts() const { return !hostFolder_.empty(); }

  double milliseconds() const {
    return nanosecondCounts() ? hostCpuMilliseconds(hostFolder_)
                              : cpuMillisecondsInTicks(processId_);
  }

 private:
  DWORD processId_;
  std::wstring hostFolder_;
};

std::wstring windowText(HWND window) {
  wchar_t buffer[256] = {};
  SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

HWND childWithText(HWND parent, const std::wstring& text) {
  struct Search {
    const std::wstring* text;
    HWND found;
  } search{&text, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM context) -> BOOL {
        auto* s = reinterpret_cast<Search*>(context);
        if (windowText(child) == *s->text) {
          s->found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The display: the child whose text reads like "hh:nn:ss.zzz".
HWND displayOf(HWND mainWindow) {
  HWND found = nullptr;
  EnumChildWindows(
      mainWindow,
      [](HWND child, LPARAM context) -> BOOL {
        const std::wstring text = windowText(child);
        if (text.size() == 12 && text[2] == L':' && text[8] == L'.') {
          *reinterpret_cast<HWND*>(context) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

long long displayedMilliseconds(HWND display) {
  const std::wstring t = windowText(display);
  const auto field = [&](std::size_t at, std::size_t length) {
    return std::stoll(t.substr(at, length));
  };
  return ((field(0, 2) * 60 + field(3, 2)) * 60 + field(6, 2)) * 1000 + field(9, 3);
}

// A real left click at the centre of a control, through the system's input queue.
void click(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  const int x = (r.left + r.right) / 2;
  const int y = (r.top + r.bottom) / 2;
  const int width = GetSystemMetrics(SM_CXSCREEN) - 1;
  const int height = GetSystemMetrics(SM_CYSCREEN) - 1;
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = x * 65535 / width;
    input.mi.dy = y * 65535 / height;
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

void waitUntil(double deadline) {
  while (nowMs() < deadline - 15) {
    Sleep(10);
  }
  while (nowMs() < deadline) {
  }
}

// Start-up and memory of one program over all its launches.
struct LaunchFigures {
  std::vector<double> startMs;
  std::vector<double> workingSetKiB;
  std::vector<double> privateKiB;

  void measure(const std::wstring& exe, const wchar_t* title) {
    Launched launched = launch(exe, title);
    startMs.push_back(launched.millisecondsToWindow);
    Sleep(300);
    const Memory memory = memoryOf(launched.process.hProcess);
    workingSetKiB.push_back(memory.workingSetKiB);
    privateKiB.push_back(memory.privateKiB);
    closeAndWait(launched);
  }
};

struct Comparison {
  const wchar_t* measure;
  const char* key;
  double program;
  double floor;
  double floorCommonControls;

  double ratio() const { return program / floor; }
  double ratioCommonControls() const { return program / floorCommonControls; }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) {
    std::fwprintf(stderr,
                  L"usage: bench_driver <Hayamiru.exe> <floor.exe> "
                  L"<floor_common_controls.exe> <result.json> [launches]\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const std::wstring floorProgram = argv[2];
  const std::wstring floorCommonControlsProgram = argv[3];
  const std::wstring jsonPath = argv[4];
  const int launches = argc > 5 ? _wtoi(argv[5]) : 30;
  const wchar_t* programTitle = L"ハヤミル " HAYAMIRU_VERSION;
  const wchar_t* floorTitle = L"Floor";
  timeBeginPeriod(1);

  // Start-up and memory, in turn, so that machine noise hits all three alike.
  LaunchFigures programFigures, floorFigures, floorCommonControlsFigures;
  for (int i = 0; i < launches; ++i) {
    floorFigures.measure(floorProgram, floorTitle);
    floorCommonControlsFigures.measure(floorCommonControlsProgram, floorTitle);
    programFigures.measure(program, programTitle);
  }

  // Stop accuracy and processor time on one running instance.
  Launched p = launch(program, programTitle);
  Sleep(500);
  HWND start = childWithText(p.window, L"計測\r\nスタート");
  HWND stop = childWithText(p.window, L"計測\r\nストップ");
  HWND reset = childWithText(p.window, L"リセ\r\nット");
  HWND display = displayOf(p.window);
  if (!start || !stop || !reset || !display) {
    std::fwprintf(stderr, L"controls of the main window not found\n");
    return 4;
  }
  std::vector<StopSample> stops;
  const std::pair<double, int> plan[] = {{500, 9}, {3000, 5}, {20000, 3}};
  for (const auto& [interval, repeats] : plan) {
    for (int i = 0; i < repeats; ++i) {
      click(start);
      const double started = nowMs();
      waitUntil(started + interval);
      click(stop);
      const double stopped = nowMs();
      Sleep(200);
      const double shown = static_cast<double>(displayedMilliseconds(display));
      stops.push_back({interval, shown - (stopped - started)});
      click(reset);
      Sleep(200);
    }
  }

  const CpuMeter cpu(p.process.dwProcessId, std::filesystem::path(program).filename().wstring());
  const double idleBefore = cpu.milliseconds();
  Sleep(20000);
  const double idleCpu = cpu.milliseconds() - idleBefore;
  click(start);
  const double runBefore = cpu.milliseconds();
  Sleep(20000);
  const double runCpu = cpu.milliseconds() - runBefore;
  click(stop);
  closeAndWait(p);

  const StopErrors errors = stopErrors(stops);
  const double runPercent = runCpu / 20000.0 * 100.0;
  const double idlePercent = idleCpu / 20000.0 * 100.0;

  const Comparison comparisons[] = {
      {L"launch to window shown (ms)", "startup_ms", median(programFigures.startMs),
       median(floorFigures.startMs), median(floorCommonControlsFigures.startMs)},
      {L"working set (KiB)", "working_set_kib", median(programFigures.workingSetKiB),
       median(floorFigures.workingSetKiB), median(floorCommonControlsFigures.workingSetKiB)},
      {L"private bytes (KiB)", "private_kib", median(programFigures.privateKiB),
       median(floorFigures.privateKiB), median(floorCommonControlsFigures.privateKiB)},
  };

  std::wprintf(L"medians of %d launches each      %10ls %10ls %6ls %10ls %6ls\n", launches,
               L"Hayamiru", L"floor", L"ratio", L"floor+cc6", L"ratio");
  for (const Comparison& c : comparisons) {
    std::wprintf(L"%-34ls %10.1f %10.1f %6.2f %10.1f %6.2f\n", c.measure, c.program, c.floor,
                 c.ratio(), c.floorCommonControls, c.ratioCommonControls());
  }
  std::wprintf(L"%-34ls %10.2f\n", L"stop error (ms, median of |err|)", errors.medianMs);
  std::wprintf(L"%-34ls %10.2f\n", L"stop error (ms, worst)", errors.worstMs);
  for (const StopSample& s : stops) {
    std::wprintf(L"  stop after %6.0f ms: error %+7.2f ms\n", s.intervalMs, s.errorMs);
  }
  const wchar_t* counter = cpu.nanosecondCounts() ? L"ns counts" : L"10 ms ticks";
  std::wprintf(L"%-34ls %10.3f  (%ls)\n", L"CPU running (% of a core, 20 s)", runPercent, counter);
  std::wprintf(L"%-34ls %10.3f  (%ls)\n", L"CPU idle (% of a core, 20 s)", idlePercent, counter);

  std::ofstream json{std::filesystem::path(jsonPath)};
  json << "{\n  \"launches\": " << launches << ",\n";
  for (const Comparison& c : comparisons) {
    json << "  \"" << c.key << "_median\": " << c.program << ",\n"
         << "  \"floor_" << c.key << "_median\": " << c.floor << ",\n"
         << "  \"floor_common_controls_" << c.key << "_median\": " << c.floorCommonControls << ",\n"
         << "  \"" << c.key << "_ratio\": " << c.ratio() << ",\n"
         << "  \"" << c.key << "_ratio_common_controls\": " << c.ratioCommonControls() << ",\n";
  }
  json << "  \"stop_error_ms_median\": " << errors.medianMs << ",\n"
       << "  \"stop_error_ms_worst\": " << errors.worstMs << ",\n"
       << "  \"cpu_counter\": \"" << (cpu.nanosecondCounts() ? "schedstat" : "ticks") << "\",\n"
       << "  \"cpu_running_percent\": " << runPercent << ",\n"
       << "  \"cpu_idle_percent\": " << idlePercent << "\n"
       << "}\n";
  timeEndPeriod(1);
  return 0;
}
