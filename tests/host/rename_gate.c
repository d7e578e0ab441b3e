/* A hold on the renames of a program a test starts, loaded into it with LD_PRELOAD: the program waits before its Nth
 * rename whose new name holds a given text until the test opens a fifo, so that the test can kill it right there.
 *   MKW_HOLD_RENAME_FIFO  the fifo
 *   MKW_HOLD_RENAME_NAME  the text the new name holds
 *   MKW_HOLD_RENAME_AT    N, from 1
 * Without them every rename goes on at once. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int renamesSeen = 0;

static void holdBefore(const char* newPath)
{
    const char* fifo = getenv("MKW_HOLD_RENAME_FIFO");
    const char* text = getenv("MKW_HOLD_RENAME_NAME");
    const char* at = getenv("MKW_HOLD_RENAME_AT");
    if (fifo == NULL || text == NULL || at == NULL || strstr(newPath, text) == NULL) return;
    if (++renamesSeen != atoi(at)) return;
    /* Opening a fifo to read waits until someone opens it to write. */
    const int fd = open(fifo, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char c;
    while (read(fd, &c, 1) > 0) {
    }
    close(fd);
}

int rename(const char* oldPath, const char* newPath)
{
    int (*next)(const char*, const char*);
    /* The form POSIX gives for a function found by dlsym. */
    *(void**)&next = dlsym(RTLD_NEXT, "rename");
    holdBefore(newPath);
    return next(oldPath, newPath);
}

int renameat(int oldFolder, const char* oldPath, int newFolder, const char* newPath)
{
    int (*next)(int, const char*, int, const char*);
    *(void**)&next = dlsym(RTLD_NEXT, "renameat");
    holdBefore(newPath);
    return next(oldFolder, oldPath, newFolder, newPath);
}
