/*
 * Ties the shared POST code to the decoder without key shift.
 */
#include "publisher-account/NetWorkManager/PnvNetTool.h"

#include "publisher-account/NetWorkManager/DecodeGzipBase64.h"

PnvNetTool::PnvNetTool() : DQPostClient(&DecodeGzipBase64::pnv_decodingJSON) {}
