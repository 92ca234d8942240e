#include "player/platform/DesktopUrlOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace player::platform {

DesktopUrlOpener::DesktopUrlOpener(std::string program) : program_(std::move(program)) {}

bool DesktopUrlOpener::open(const std::string& url) {
    // The child starts with default signal handling and no blocked signals, whatever the
    // game set up for itself.
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) return false;
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // An argv array, never a shell: the URL reaches the handler as one argument, unparsed.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int err = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (err != 0) return false;

    // The handler may run for a while (it can start a browser); a detached waiter reaps it so
    // the game neither blocks nor collects zombies.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace player::platform
