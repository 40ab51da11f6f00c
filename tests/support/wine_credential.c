/* Writes a generic credential into Windows' credential store, or checks one is there with a
 * given value, as the program's keychain library files its passwords. scripts/test-windows.sh
 * uses it under Wine to see what an upgrade and an uninstall keep of them.
 *
 *   wine_credential write TARGET VALUE    exit 0 when written
 *   wine_credential has TARGET VALUE      exit 0 when there with that value, 1 when missing,
 *                                         3 when there with another value
 */
#include <windows.h>

// wincred.h needs windows.h first.
#include <string.h>
#include <wincred.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 64;
    const DWORD size = (DWORD)strlen(argv[3]);
    if (strcmp(argv[1], "write") == 0) {
        CREDENTIALA credential = {0};
        credential.Type = CRED_TYPE_GENERIC;
        credential.TargetName = argv[2];
        credential.CredentialBlobSize = size;
        credential.CredentialBlob = (LPBYTE)argv[3];
        credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
        return CredWriteA(&credential, 0) ? 0 : 2;
    }
    if (strcmp(argv[1], "has") == 0) {
        PCREDENTIALA found = NULL;
        if (!CredReadA(argv[2], CRED_TYPE_GENERIC, 0, &found))
            return 1;
        const int same =
            found->CredentialBlobSize == size && memcmp(found->CredentialBlob, argv[3], size) == 0;
        CredFree(found);
        return same ? 0 : 3;
    }
    return 64;
}
