#pragma once
// Running a piece of a test as an ordinary user, for the cases that root
// would pass through (root may write any file, and own any group).

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tavrolin::testing {

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

// Runs `body` in a child process as the user `nobody` with only the groups
// `groups` (the first is its primary group), and returns its result. -1 when
// the test process could not become that user (it is not root), -2 when the
// child did not end normally.
inline int RunAsNobody(const std::function<int()>& body, std::initializer_list<gid_t> groups = {kNoGroup}) {
    if (geteuid() != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const gid_t primary = *groups.begin();
        if (setgroups(groups.size(), groups.begin()) != 0 || setgid(primary) != 0 || setuid(kNobody) != 0) _exit(125);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status) == 125 ? -1 : WEXITSTATUS(status);
}

}  // namespace tavrolin::testing
