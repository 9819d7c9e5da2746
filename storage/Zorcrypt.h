#pragma once
// Version 01.01 containers ("ENCRYPTED_FILE_V_01.01") on streams: the chart
// options file. Both read the source from its position to its end and write
// at the destination's position.
class QIODevice;

enum : int {
    CryptStreamOk = 0,
    CryptStreamNull = 1,          // a stream is null
    CryptStreamBadTag = 2,        // the tag is not "ENCRYPTED_FILE_V_01.01"
    CryptStreamNoContext = 3,     // no random header bytes to be had
    CryptStreamNoHash = 4,
    CryptStreamHashFailed = 5,
    CryptStreamNoKey = 6,
    CryptStreamDecryptFailed = 7, // also a header cut short or a failed read or write
    CryptStreamEncryptFailed = 8, // also a failed read or write
};

int DecryptStream(QIODevice* source, QIODevice* destination);
int EncryptStream(QIODevice* source, QIODevice* destination);
