#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace hayamiru::tests {

// A forked copy of the test program running one function. GoogleTest's checks do not reach
// the parent from there, so the function reports in text: what it returns comes back as the
// child's report, and it may tell the parent once that it is under way.
class ChildProcess {
 public:
  struct Outcome {
    bool exited = false;  // ended by returning, not by a signal
    int exitCode = 0;
    std::string report;
  };

  // Exit code of a body that found it cannot run here.
  static constexpr int kCannotRun = 77;

  using Body = std::function<std::string(const std::function<void()>& underWay)>;

  // Starts the child. The body's text ends up in the report; the exit code is 0 when the text
  // is empty, else 1 (or whatever the body passes to exitWith).
  explicit ChildProcess(const Body& body) {
    int report[2];
    int underWay[2];
    if (::pipe(report) != 0 || ::pipe(underWay) != 0) {
      throw std::runtime_error("pipe failed");
    }
    pid_ = ::fork();
    if (pid_ < 0) {
      throw std::runtime_error("fork failed");
    }
    if (pid_ == 0) {
      ::close(report[0]);
      ::close(underWay[0]);
      const int underWayOut = underWay[1];
      std::string text;
      int code = 1;
      try {
        text = body([underWayOut] {
          const char byte = 1;
          [[maybe_unused]] const ssize_t ignored = ::write(underWayOut, &byte, 1);
        });
        code = text.empty() ? 0 : 1;
      } catch (const ExitWith& request) {
        text = request.text;
        code = request.code;
      } catch (const std::exception& error) {
        text = std::string("escaped: ") + error.what();
      }
      writeAll(report[1], text);
      // No destructors and no exit handlers of the parent's objects run in the copy.
      ::_exit(code);
    }
    ::close(report[1]);
    ::close(underWay[1]);
    report_ = report[0];
    underWay_ = underWay[0];
  }

  ~ChildProcess() {
    kill();
    ::close(report_);
    ::close(underWay_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Thrown inside the body to end the child with a chosen exit code.
  struct ExitWith {
    int code;
    std::string text;
  };

  // True once the body has said it is under way, false if it has not within `timeout` (or
  // ended without saying so).
  bool waitUntilUnderWay(std::chrono::milliseconds timeout) {
    if (!readable(underWay_, timeout)) {
      return false;
    }
    char byte = 0;
    return ::read(underWay_, &byte, 1) == 1;
  }

  // Waits up to `timeout` for the child to end on its own; nothing if it is still running.
  std::optional<Outcome> waitForEnd(std::chrono::milliseconds timeout) {
    if (outcome_) {
      return outcome_;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() < 0 || !readable(report_, left)) {
        return std::nullopt;
      }
      if (!readSomeReport()) {
        break;  // end of the pipe: the child has gone
      }
    }
    outcome_ = reap();
    outcome_->report = reportText_;
    return outcome_;
  }

  // Ends the child at once, as a crash or a power cut would, and reaps it. Returns false if it
  // had already ended on its own.
  bool kill() {
    if (outcome_ || pid_ <= 0) {
      return false;
    }
    ::kill(pid_, SIGKILL);
    outcome_ = reap();
    if (outcome_->exited) {
      // It had ended by itself and closed its end of the pipe: its report is all there.
      while (readSomeReport()) {
      }
      outcome_->report = reportText_;
      return false;
    }
    return outcome_->exitCode == SIGKILL;
  }

  // The outcome once the child has ended and been reaped.
  const std::optional<Outcome>& outcome() const { return outcome_; }

 private:
  static bool readable(int fd, std::chrono::milliseconds timeout) {
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
      const int ready = ::poll(&entry, 1, static_cast<int>(timeout.count()));
      if (ready < 0 && errno == EINTR) {
        continue;
      }
      return ready > 0;
    }
  }

  // False at the end of the report.
  bool readSomeReport() {
    char buffer[4096];
    for (;;) {
      const ssize_t count = ::read(report_, buffer, sizeof buffer);
      if (count > 0) {
        reportText_.append(buffer, static_cast<std::size_t>(count));
        return true;
      }
      if (count < 0 && errno == EINTR) {
        continue;
      }
      return false;
    }
  }

  static void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
      if (count <= 0) {
        return;
      }
      done += static_cast<std::size_t>(count);
    }
  }

  Outcome reap() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    outcome.exited = WIFEXITED(status);
    outcome.exitCode = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
  }

  pid_t pid_ = -1;
  int report_ = -1;
  int underWay_ = -1;
  std::string reportText_;
  std::optional<Outcome> outcome_;
};

}  // namespace hayamiru::tests
