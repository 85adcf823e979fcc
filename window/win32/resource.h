// Resource identifiers, shared by the resource scripts and the code.
#pragma once

// The first icon is also the program file's icon.
#define IDI_PESAN 1
#define IDB_SKIN 101
