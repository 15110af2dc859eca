#include "engine/platform/desktop/url_opener.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

namespace qm::desktop {

namespace {

SpawnFunction& spawner() {
    static SpawnFunction f;
    return f;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// For the log: an address from the network must not put control characters on a terminal.
std::string printable(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace

// A file:// address of a page shipped with the game (the privacy page): a regular .html file
// whose real path lies inside the content root, so no other file can be opened this way.
bool isShippedPage(const std::string& url) {
    if (!startsWith(url, "file:///")) return false;
    const std::string path = url.substr(7);
    if (path.size() < 5 || path.compare(path.size() - 5, 5, ".html") != 0) return false;
    char* real = ::realpath(path.c_str(), nullptr);
    char* root = ::realpath(files().contentRoot().c_str(), nullptr);
    const bool inside = real && root && Files::isFile(real) &&
                        std::string(real).rfind(std::string(root) + "/", 0) == 0;
    std::free(real);
    std::free(root);
    return inside;
}

std::vector<std::string> browserCommand(const std::string& url) {
    if (!startsWith(url, "http://") && !startsWith(url, "https://") && !isShippedPage(url))
        return {};
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) return {};
    return {"xdg-open", url};
}

bool spawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    // Everything the child needs is made before fork: after it, only async-signal-safe calls.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return false;
    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The grandchild runs the program; the child exits at once so the game can reap it and
        // the program is adopted by init.
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            setsid();
            const int null = open("/dev/null", O_RDWR);
            if (null >= 0) {
                dup2(null, 0);
                dup2(null, 1);
                if (null > 2) close(null);
            }
            execvp(args[0], args.data());
            const int err = errno;
            if (write(report[1], &err, sizeof err) < 0) {
            }
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    bool started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    int err = 0;
    ssize_t got;
    while ((got = read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got > 0) started = false;
    return started;
}

void setSpawnFunction(SpawnFunction spawn) { spawner() = std::move(spawn); }

void openAddress(const std::string& url) {
    const std::vector<std::string> command = browserCommand(url);
    if (!command.empty()) {
        const bool started = spawner() ? spawner()(command) : spawnDetached(command);
        if (!started) qm::log("could not start %s", command[0].c_str());
        return;
    }
    if (startsWith(url, "market://")) {
        qm::log("store address, not opened on the desktop: %s", printable(url).c_str());
        return;
    }
    qm::log("address not opened: %s", printable(url).c_str());
}

}  // namespace qm::desktop
