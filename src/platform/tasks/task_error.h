// The error a failed task carries, and the exception that carries it through a co_await.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace qs {

// Why a task failed: backend errors keep the server's code; our own failures use the codes below.
struct TaskError {
  static constexpr int EXCEPTION = -1;  // an exception escaped the task's work
  static constexpr int CANCELED = -2;   // the task was canceled

  int code = 0;
  std::string message;
};

// Thrown where a failed task is awaited; thrown out of a task coroutine, it fails that task
// with the same error (CANCELED cancels it instead).
class TaskException : public std::exception {
 public:
  explicit TaskException(TaskError error) : error_(std::move(error)) {}
  TaskException(int code, std::string message) : error_{code, std::move(message)} {}

  const TaskError& error() const noexcept { return error_; }
  int code() const noexcept { return error_.code; }
  const char* what() const noexcept override { return error_.message.c_str(); }

 private:
  TaskError error_;
};

}  // namespace qs
