#pragma once
// Standard Base64 decoding (alphabet A-Z a-z 0-9 + /, "=" padding).

namespace marmot {

// Decodes into a new buffer stored in *out (free it with delete[]) and returns
// the number of bytes. On malformed input *out is null and 0 is returned.
int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out);

// The decoder: out must hold inLength / 4 * 3 + 3 bytes. Bytes outside the
// alphabet are skipped, "=" ends decoding. Returns 0 on success, 1 on error;
// *outLength receives the number of bytes written in every case.
int _base64Decode(const unsigned char* input, unsigned int input_len, unsigned char* output,
                  unsigned int* output_len);

}  // namespace marmot
