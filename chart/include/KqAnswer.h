// Answers as the chart elements receive them: the communication library's event record
// carries the answer and its length; the walks over pushed records stay inside that length.
#pragma once

#include "ChartTypes.h"

// Sub-kind, length and bytes of an arrived answer in an event record (the record's i32 at
// offset 16, its total at offset 24, its data pointer at offset 32). None, with length 0,
// for any other record. The answer is remembered as the one in delivery, so that the push
// tests of the elements know where it ends.
const DataHead* GetAnswerData(const void* record, int* length = nullptr);

// The length an answer in delivery arrived with (the last sixteen unpacked are known), -1
// for any other pointer: the push walks refuse an answer whose length is unknown.
int GetDeliveredLength(const void* answer);

// A delivery is one answer offered to every object of a view in turn. While one is open, a
// real-time push's entry of a stock found by one object serves the others: the panel's
// title, form and tick list walk a 500-record push once between them, not once each. The
// view's fan-out opens and closes it; outside one, every look-up walks.
void BeginDelivery();
void EndDelivery();
struct DeliveryScope {
  DeliveryScope() { BeginDelivery(); }
  ~DeliveryScope() { EndDelivery(); }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;
};

class CommRealTimeData;
// The entry of code in a pushed real-time answer of length bytes (i32 count at 16, entries
// from 20): its number, with found set; with all, every entry of the code is added and
// their count returned. -1 when none; the walk ends at a record that does not fit.
int FindRealTimeRecord(const void* answer, int length, const CodeInfo* code, CommRealTimeData** found,
                       CArray<CommRealTimeData*, CommRealTimeData*>* all = nullptr);

// Byte offset, from the first record, of the first record of a tick (kind 0) or broker
// (kind 1) push answer whose code matches; -1 when none does. The walk ends at length
// bytes and at a record that does not fit; an answer of unknown (negative) length is not
// walked.
int FindPushRecord(const void* answer, int length, int kind, const CodeInfo* code);
