/*
 * Forks a child, points its standard descriptors at /dev/null, pipes or the chosen stdout, and
 * execs the program; the parent drains the pipes to end of file and only then reaps the child.
 * Errors in the parent throw std::system_error, while a setup or exec error in the child shows up
 * as exit status 127 in the result. The line splitter works on any captured text and shares no
 * state with the runner.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace {

// Reads errno, so it must be called before anything else can overwrite it.
[[noreturn]] void fail(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

// Moves fd onto target in the child. Only async-signal-safe calls here.
void move_fd(int fd, int target) {
    // With equal descriptors dup2 does nothing, and the close below would then lose the target.
    if (fd != target) {
        if (dup2(fd, target) < 0) {
            _exit(127);
        }
        close(fd);
    }
}

} // namespace

ProgramRun run_program(const std::vector<std::string>& argv, Stdout out) {
    // Built before the fork because allocating in the child is not async-signal-safe. The pointers
    // borrow argv's strings, and execv needs the closing null.
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if ((out == Stdout::Pipe && pipe2(outPipe, O_CLOEXEC) != 0) || pipe2(errPipe, O_CLOEXEC) != 0) {
        fail("pipe2");
    }

    pid_t pid = fork();
    if (pid < 0) {
        fail("fork");
    }
    if (pid == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        if (devNull < 0) {
            _exit(127);
        }
        move_fd(devNull, 0);
        move_fd(errPipe[1], 2);
        switch (out) {
        case Stdout::Pipe:
            move_fd(outPipe[1], 1);
            break;
        case Stdout::DevFull: {
            int full = open("/dev/full", O_WRONLY);
            if (full < 0) {
                _exit(127);
            }
            move_fd(full, 1);
            break;
        }
        case Stdout::Closed:
            close(1);
            break;
        }
        execv(args[0], args.data());
        // Reached only if execv fails; _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }

    // While the parent held a write end, read would never report end of file and the loop below
    // would not finish.
    close(errPipe[1]);
    if (out == Stdout::Pipe) {
        close(outPipe[1]);
    }

    // Read both pipes together, so that neither child stream can fill up
    // and stall the child while the parent waits on the other.
    ProgramRun run;
    std::vector<pollfd> open_fds;
    std::vector<std::string*> sinks;
    if (out == Stdout::Pipe) {
        open_fds.push_back({outPipe[0], POLLIN, 0});
        sinks.push_back(&run.out);
    }
    open_fds.push_back({errPipe[0], POLLIN, 0});
    sinks.push_back(&run.err);
    while (!open_fds.empty()) {
        if (poll(open_fds.data(), open_fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("poll");
        }
        // Goes backwards so that erasing entry i shifts only entries already visited; sinks is
        // erased at the same index to stay paired.
        for (size_t i = open_fds.size(); i-- > 0;) {
            if (open_fds[i].revents == 0) {
                continue;
            }
            char buffer[4096];
            ssize_t got = read(open_fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                close(open_fds[i].fd);
                open_fds.erase(open_fds.begin() + static_cast<long>(i));
                sinks.erase(sinks.begin() + static_cast<long>(i));
            }
        }
    }

    while (waitpid(pid, &run.status, 0) < 0) {
        if (errno != EINTR) {
            fail("waitpid");
        }
    }
    return run;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives only "a", and an empty text gives no lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
