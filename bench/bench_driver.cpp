// Measures the Windows program the way its users feel it: how fast its window appears, how
// much memory it holds, how exactly a stop freezes the time, and how much processor time it
// uses running and idle. Start-up and memory are compared with an empty-window program (the
// floor) launched alternately under the same conditions.
//
// Usage: bench_driver <Hayamiru.exe> <floor_window.exe> <result.json> [launches]

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Milliseconds on the performance counter, meaningful only as differences. The divisor is counts
// per millisecond, worked out on the first call: at 10,000,000 counts a second it is 10,000, so
// 25,000 counts are 2.5 ms.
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

// Takes its own copy, so sorting leaves the caller's samples in their order. An even count
// averages the middle two: 4, 1, 3, 2 gives 2.5. No samples give 0.
double median(std::vector<double> values) {
  if (values.empty()) {
    return 0;
  }
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Holds open process and thread handles from launch until closeAndWait closes them, so each launch
// needs exactly one closeAndWait.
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
  // CreateProcessW may write into its command line, hence a modifiable string. The quotes keep a
  // path with spaces together as one argument.
  std::wstring commandLine = L"\"" + exe + L"\"";
  const std::wstring folder = std::filesystem::path(exe).parent_path().wstring();
  // Taken before the process is created, so the cost of creating it counts as start-up time.
  const double started = nowMs();
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &result.process)) {
    std::fwprintf(stderr, L"cannot start %ls\n", exe.c_str());
    std::exit(2);
  }
  for (;;) {
    // The search goes by title alone, so an earlier instance with the same title must be gone
    // before the next launch. closeAndWait waits for the process to end for that reason.
    HWND window = FindWindowW(nullptr, title);
    if (window != nullptr && IsWindowVisible(window)) {
      result.window = window;
      result.millisecondsToWindow = nowMs() - started;
      return result;
    }
    // A program that never shows its window ends the whole benchmark with exit code 3 instead of
    // hanging it.
    if (nowMs() - started > 20000) {
      std::fwprintf(stderr, L"no window \"%ls\" within 20 s\n", title);
      std::exit(3);
    }
    // Gives up the rest of the time slice without a fixed pause, so the moment the window appears
    // is not rounded up to a sleep interval.
    Sleep(0);
  }
}

// Asks politely first and gives the program 10 s to end before terminating it. The handles are
// closed last because the waits need the process handle.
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

// Processor time of all threads of a process, in milliseconds. (GetProcessTimes on another
// process is wrong under Wine; the threads' own times are right everywhere.)
double cpuMilliseconds(DWORD processId) {
  double total = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  // Thread32First fails unless the structure's size is filled in beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // The snapshot lists the threads of the whole system whatever process is named, so the owner
    // has to be compared here.
    if (entry.th32OwnerProcessID != processId) {
      continue;
    }
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    if (thread == nullptr) {
      continue;
    }
    FILETIME creation, exit, kernel, user;
    if (GetThreadTimes(thread, &creation, &exit, &kernel, &user)) {
      // A FILETIME counts units of 100 ns in two 32-bit halves. Joined and divided by 10,000 they
      // give milliseconds: 156,250 units are 15.625 ms.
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

// Sends WM_GETTEXT itself because GetWindowText does not fetch the text of a control in another
// process. Text beyond 255 characters is cut off.
std::wstring windowText(HWND window) {
  wchar_t buffer[256] = {};
  SendMessageW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

// Returns the first descendant whose text matches exactly, line breaks included, or null. The
// callback captures nothing, so the wanted text and the result travel through its context
// parameter.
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
        // Twelve characters with a colon at index 2 and a point at index 8, as in "00:00:03.250",
        // tell the display from the buttons and labels.
        if (text.size() == 12 && text[2] == L':' && text[8] == L'.') {
          *reinterpret_cast<HWND*>(context) = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Cuts the fields out by fixed position, so the text must have the shape displayOf looked for:
// "01:02:03.456" becomes ((1 × 60 + 2) × 60 + 3) × 1000 + 456 = 3,723,456.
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
  // Absolute mouse coordinates run from 0 to 65535 across the primary screen, whatever its
  // resolution. Dividing by the last pixel's index puts that pixel at 65535: on a screen 1920
  // wide, x = 960 becomes 32784.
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
  // One call for the move, press and release keeps other input from slipping in between them.
  SendInput(3, inputs, sizeof(INPUT));
}

// Sleeps in short steps until about 15 ms remain, then spins, since a sleep may overrun its time.
// For a 500 ms wait the spinning starts near 485 ms.
void waitUntil(double deadline) {
  while (nowMs() < deadline - 15) {
    Sleep(10);
  }
  while (nowMs() < deadline) {
  }
}

// The planned interval, and the shown time minus the driver's own measured time; a positive error
// means the display shows more.
struct StopSample {
  double intervalMs;
  double errorMs;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) {
    std::fwprintf(stderr, L"usage: bench_driver <Hayamiru.exe> <floor.exe> <result.json> [n]\n");
    return 2;
  }
  const std::wstring program = argv[1];
  const std::wstring floorProgram = argv[2];
  const std::wstring jsonPath = argv[3];
  const int launches = argc > 4 ? _wtoi(argv[4]) : 30;
  // Has to equal the main window's caption exactly, or launch waits out its 20 s.
  const wchar_t* programTitle = L"ハヤミル 1.40";
  // Asks for a 1 ms system timer, so that the short sleeps end close to when they should. Paired
  // with timeEndPeriod at the end.
  timeBeginPeriod(1);

  // Start-up and memory, alternating so that machine noise hits both alike.
  std::vector<double> programStart, floorStart, programWs, floorWs, programPriv, floorPriv;
  for (int i = 0; i < launches; ++i) {
    Launched f = launch(floorProgram, L"Floor");
    floorStart.push_back(f.millisecondsToWindow);
    // Gives the process the same short time to settle before its memory is read, in both programs.
    Sleep(300);
    const Memory fm = memoryOf(f.process.hProcess);
    floorWs.push_back(fm.workingSetKiB);
    floorPriv.push_back(fm.privateKiB);
    closeAndWait(f);

    Launched p = launch(program, programTitle);
    programStart.push_back(p.millisecondsToWindow);
    Sleep(300);
    const Memory pm = memoryOf(p.process.hProcess);
    programWs.push_back(pm.workingSetKiB);
    programPriv.push_back(pm.privateKiB);
    closeAndWait(p);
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
  // Pairs of interval in milliseconds and number of repeats: 17 stops in all, with 79.5 s of
  // running time between them.
  const std::pair<double, int> plan[] = {{500, 9}, {3000, 5}, {20000, 3}};
  for (const auto& [interval, repeats] : plan) {
    for (int i = 0; i < repeats; ++i) {
      click(start);
      // Both times are taken right after their click returns, so the cost of sending a click falls
      // on both ends and largely cancels out.
      const double started = nowMs();
      waitUntil(started + interval);
      click(stop);
      const double stopped = nowMs();
      // The click is only queued when SendInput returns; the program needs a moment to handle it
      // and show the stopped time before it is read.
      Sleep(200);
      const double shown = static_cast<double>(displayedMilliseconds(display));
      // With 503 shown and 500.6 ms measured, the error is +2.4 ms.
      stops.push_back({interval, shown - (stopped - started)});
      click(reset);
      Sleep(200);
    }
  }

  // Thread times only grow, so the use over a period is the difference of two readings. The last
  // reset has left the stopwatch stopped, which makes this the idle figure.
  const double idleBefore = cpuMilliseconds(p.process.dwProcessId);
  Sleep(20000);
  const double idleCpu = cpuMilliseconds(p.process.dwProcessId) - idleBefore;
  click(start);
  const double runBefore = cpuMilliseconds(p.process.dwProcessId);
  Sleep(20000);
  const double runCpu = cpuMilliseconds(p.process.dwProcessId) - runBefore;
  click(stop);
  closeAndWait(p);

  std::vector<double> errors;
  double worst = 0;
  for (const StopSample& s : stops) {
    // Sizes without signs, so that errors of +3 and -3 ms do not cancel each other in the summary.
    errors.push_back(std::abs(s.errorMs));
    worst = std::max(worst, std::abs(s.errorMs));
  }

  const double startRatio = median(programStart) / median(floorStart);
  const double wsRatio = median(programWs) / median(floorWs);
  const double privRatio = median(programPriv) / median(floorPriv);
  // Share of one core over the 20,000 ms measured: 20 ms of processor time is 0.1 %. Several busy
  // threads could together exceed 100 %.
  const double runPercent = runCpu / 20000.0 * 100.0;
  const double idlePercent = idleCpu / 20000.0 * 100.0;

  std::wprintf(L"%-34ls %12ls %12ls %8ls\n", L"measure", L"Hayamiru", L"floor", L"ratio");
  std::wprintf(L"%-34ls %12.1f %12.1f %8.2f\n", L"launch to window shown (ms, median)",
               median(programStart), median(floorStart), startRatio);
  std::wprintf(L"%-34ls %12.0f %12.0f %8.2f\n", L"working set (KiB, median)", median(programWs),
               median(floorWs), wsRatio);
  std::wprintf(L"%-34ls %12.0f %12.0f %8.2f\n", L"private bytes (KiB, median)",
               median(programPriv), median(floorPriv), privRatio);
  std::wprintf(L"%-34ls %12.2f\n", L"stop error (ms, median of |err|)", median(errors));
  std::wprintf(L"%-34ls %12.2f\n", L"stop error (ms, worst)", worst);
  for (const StopSample& s : stops) {
    std::wprintf(L"  stop after %6.0f ms: error %+7.2f ms\n", s.intervalMs, s.errorMs);
  }
  std::wprintf(L"%-34ls %12.3f\n", L"CPU running (% of a core, 20 s)", runPercent);
  std::wprintf(L"%-34ls %12.3f\n", L"CPU idle (% of a core, 20 s)", idlePercent);

  std::ofstream json{std::filesystem::path(jsonPath)};
  json << "{\n"
       << "  \"launches\": " << launches << ",\n"
       << "  \"startup_ms_median\": " << median(programStart) << ",\n"
       << "  \"floor_startup_ms_median\": " << median(floorStart) << ",\n"
       << "  \"startup_ratio\": " << startRatio << ",\n"
       << "  \"working_set_kib_median\": " << median(programWs) << ",\n"
       << "  \"floor_working_set_kib_median\": " << median(floorWs) << ",\n"
       << "  \"working_set_ratio\": " << wsRatio << ",\n"
       << "  \"private_kib_median\": " << median(programPriv) << ",\n"
       << "  \"floor_private_kib_median\": " << median(floorPriv) << ",\n"
       << "  \"private_ratio\": " << privRatio << ",\n"
       << "  \"stop_error_ms_median\": " << median(errors) << ",\n"
       << "  \"stop_error_ms_worst\": " << worst << ",\n"
       << "  \"cpu_running_percent\": " << runPercent << ",\n"
       << "  \"cpu_idle_percent\": " << idlePercent << "\n"
       << "}\n";
  timeEndPeriod(1);
  return 0;
}
