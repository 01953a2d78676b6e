/* The pipe helper library drive/sec_pipe.dll: CreatePipeWithSecurity makes
 * the server end of the named pipe to the 3D preview program.
 *
 * The pipe is two-way, byte-typed and opened for overlapped I/O; it has one
 * instance, and FILE_FLAG_FIRST_PIPE_INSTANCE makes a second server of the
 * same name fail (ERROR_ACCESS_DENIED) instead of queueing behind the first.
 * Its DACL allows the user of this process alone: no other account, no
 * service and no remote client (PIPE_REJECT_REMOTE_CLIENTS) can open it.
 *
 * On failure the result is INVALID_HANDLE_VALUE with the thread's last-error
 * code set to the reason. Plain C on kernel32 and advapi32, no C runtime
 * state, so the library can be loaded and unloaded freely. */
#include <windows.h>

/* Big enough for any one message the program sends (the largest is a frame
 * of the body model, a few kilobytes). */
#define SEC_PIPE_BUFFER_BYTES 65536u

/* The token user's SID copied into `sid` (of `size` bytes). */
static BOOL sec_pipe_current_user(BYTE* sid, DWORD size) {
    HANDLE token = NULL;
    union {
        TOKEN_USER user;
        BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } info;
    DWORD length = 0;
    BOOL ok = FALSE;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return FALSE;
    if (GetTokenInformation(token, TokenUser, &info, sizeof info, &length))
        ok = CopySid(size, (PSID)sid, info.user.User.Sid);
    {
        const DWORD error = GetLastError();
        CloseHandle(token);
        SetLastError(error);
    }
    return ok;
}

__declspec(dllexport) HANDLE CreatePipeWithSecurity(const wchar_t* name) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    /* One access-allowed ACE for the user: the ACL header, the ACE without
     * its SidStart placeholder, and the SID. */
    union {
        ACL acl;
        BYTE bytes[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
    } dacl;
    SECURITY_DESCRIPTOR descriptor;
    SECURITY_ATTRIBUTES attributes;
    if (name == NULL || name[0] == L'\0') {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (!sec_pipe_current_user(sid, sizeof sid)) return INVALID_HANDLE_VALUE;
    if (!InitializeAcl(&dacl.acl, sizeof dacl, ACL_REVISION) ||
        !AddAccessAllowedAce(&dacl.acl, ACL_REVISION, GENERIC_READ | GENERIC_WRITE | SYNCHRONIZE | READ_CONTROL |
                                                          FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             (PSID)sid) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorOwner(&descriptor, (PSID)sid, FALSE) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, &dacl.acl, FALSE))
        return INVALID_HANDLE_VALUE;
    attributes.nLength = sizeof attributes;
    attributes.lpSecurityDescriptor = &descriptor;
    attributes.bInheritHandle = FALSE;
    return CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                            SEC_PIPE_BUFFER_BYTES, SEC_PIPE_BUFFER_BYTES, 0, &attributes);
}
