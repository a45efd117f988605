/* A FUSE file system for the tests that keeps its files in a folder of the machine's
   and, like GNOME's SMB, SFTP and MTP mounts or rclone, has no hard links and refuses
   rename flags (RENAME_NOREPLACE): a plain rename is its only way to rename. It writes
   the steps that decide what survives a power cut to a log, one line each:
   "create NAME", "fsync NAME", "rename FROM TO", "fsyncdir NAME".

     plain_rename_fuse FOLDER LOG MOUNTPOINT

   It serves in the foreground until it is unmounted or sent SIGTERM, and unmounts
   itself then. */
#define FUSE_USE_VERSION 35
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

static int folder = -1; /* the folder that holds the files */
static FILE *steps;

/* FUSE names files from the mount's root ("/a/b"); the folder holds them as "a/b". */
static const char *inside(const char *path) { return path[1] ? path + 1 : "."; }

static void log_step(const char *step, const char *path, const char *other) {
    fprintf(steps, other ? "%s %s %s\n" : "%s %s\n", step, path, other);
    fflush(steps);
}

static int result(int status) { return status < 0 ? -errno : 0; }

static void *start(struct fuse_conn_info *connection, struct fuse_config *config) {
    (void)connection;
    /* Every lookup reaches the folder, so that the tests see what is really there. */
    config->entry_timeout = config->attr_timeout = config->negative_timeout = 0;
    config->use_ino = 1;
    return NULL;
}

static int get_attributes(const char *path, struct stat *info, struct fuse_file_info *file) {
    (void)file;
    return result(fstatat(folder, inside(path), info, AT_SYMLINK_NOFOLLOW));
}

static int read_folder(const char *path, void *buffer, fuse_fill_dir_t fill, off_t offset,
                       struct fuse_file_info *file, enum fuse_readdir_flags flags) {
    (void)offset, (void)file, (void)flags;
    const int descriptor = openat(folder, inside(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -errno;
    DIR *entries = fdopendir(descriptor);
    if (!entries) {
        const int error = errno;
        close(descriptor);
        return -error;
    }
    for (struct dirent *entry; (entry = readdir(entries));) fill(buffer, entry->d_name, NULL, 0, 0);
    closedir(entries);
    return 0;
}

static int make_folder(const char *path, mode_t mode) { return result(mkdirat(folder, inside(path), mode)); }

static int remove_folder(const char *path) { return result(unlinkat(folder, inside(path), AT_REMOVEDIR)); }

static int remove_file(const char *path) { return result(unlinkat(folder, inside(path), 0)); }

static int create(const char *path, mode_t mode, struct fuse_file_info *file) {
    const int descriptor = openat(folder, inside(path), file->flags | O_CREAT | O_CLOEXEC, mode);
    if (descriptor < 0) return -errno;
    file->fh = (uint64_t)descriptor;
    log_step("create", path, NULL);
    return 0;
}

static int open_file(const char *path, struct fuse_file_info *file) {
    const int descriptor = openat(folder, inside(path), file->flags | O_CLOEXEC);
    if (descriptor < 0) return -errno;
    file->fh = (uint64_t)descriptor;
    return 0;
}

static int read_file(const char *path, char *buffer, size_t size, off_t offset, struct fuse_file_info *file) {
    (void)path;
    const ssize_t done = pread((int)file->fh, buffer, size, offset);
    return done < 0 ? -errno : (int)done;
}

static int write_file(const char *path, const char *buffer, size_t size, off_t offset,
                      struct fuse_file_info *file) {
    (void)path;
    const ssize_t done = pwrite((int)file->fh, buffer, size, offset);
    return done < 0 ? -errno : (int)done;
}

static int close_file(const char *path, struct fuse_file_info *file) {
    (void)path;
    close((int)file->fh);
    return 0;
}

static int flush_file(const char *path, int data_only, struct fuse_file_info *file) {
    (void)data_only;
    log_step("fsync", path, NULL);
    return result(fsync((int)file->fh));
}

static int flush_folder(const char *path, int data_only, struct fuse_file_info *file) {
    (void)data_only, (void)file;
    log_step("fsyncdir", path, NULL);
    const int descriptor = openat(folder, inside(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return -errno;
    const int status = fsync(descriptor);
    const int error = errno;
    close(descriptor);
    return status < 0 ? -error : 0;
}

static int rename_file(const char *from, const char *to, unsigned int flags) {
    if (flags) return -EINVAL;
    log_step("rename", from, to);
    return result(renameat(folder, inside(from), folder, inside(to)));
}

static int truncate_file(const char *path, off_t size, struct fuse_file_info *file) {
    if (file) return result(ftruncate((int)file->fh, size));
    const int descriptor = openat(folder, inside(path), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) return -errno;
    const int status = ftruncate(descriptor, size);
    const int error = errno;
    close(descriptor);
    return status < 0 ? -error : 0;
}

static int change_mode(const char *path, mode_t mode, struct fuse_file_info *file) {
    (void)file;
    return result(fchmodat(folder, inside(path), mode, 0));
}

static int set_times(const char *path, const struct timespec times[2], struct fuse_file_info *file) {
    (void)file;
    return result(utimensat(folder, inside(path), times, AT_SYMLINK_NOFOLLOW));
}

static int file_system_size(const char *path, struct statvfs *info) {
    (void)path;
    return result(fstatvfs(folder, info));
}

/* No link: FUSE answers a hard link that its file system cannot make with EPERM. */
static const struct fuse_operations operations = {
    .init = start,
    .getattr = get_attributes,
    .readdir = read_folder,
    .mkdir = make_folder,
    .rmdir = remove_folder,
    .unlink = remove_file,
    .create = create,
    .open = open_file,
    .read = read_file,
    .write = write_file,
    .release = close_file,
    .fsync = flush_file,
    .fsyncdir = flush_folder,
    .rename = rename_file,
    .truncate = truncate_file,
    .chmod = change_mode,
    .utimens = set_times,
    .statfs = file_system_size,
};

int main(int argc, char **argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: plain_rename_fuse FOLDER LOG MOUNTPOINT\n");
        return 2;
    }
    folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    steps = fopen(argv[2], "ae");
    if (folder < 0 || !steps) {
        perror("plain_rename_fuse");
        return 1;
    }
    /* In the foreground and on one thread, so that the log keeps the order of the steps. */
    char *fuse_argv[] = {argv[0], "-f", "-s", "-o", "fsname=plain_rename_fuse", argv[3], NULL};
    return fuse_main(6, fuse_argv, &operations, NULL);
}
