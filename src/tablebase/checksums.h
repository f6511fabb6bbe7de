// The checksums of the standard Syzygy tables, as their generator's authors
// published them. The generator ends every table file with a 16-byte
// checksum of its contents, so a file that bears a standard table's name but
// not its value was cut short (a download that ended early) or damaged.
#pragma once

struct TableChecksum {
    const char* name; // e.g. "KBNvK.rtbw"
    const char* hex;  // the file's last 16 bytes as 32 lower-case hex digits
};
// Sorted by name in byte order; a name may come more than once.
extern const TableChecksum table_checksums[];
extern const int table_checksum_count;
