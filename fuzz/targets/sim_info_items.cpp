// What the simulator's information item store reads from a client or its file: a
// publication packet, a status change, a password change block, and the store file.
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "info/InfoItems.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const qsim::Bytes bytes(data + 1, data + size);
  const qsim::Reader r(bytes);
  qsim::InfoServiceSettings settings = qsim::InfoServiceSettings::Defaults();
  qsim::InfoAccount account;
  // The high four bits of byte 0 become the top four of the attribute, and its low two bits pick
  // the case below: 0x91 gives 0x90000000 and case 1.
  account.attribute = (int32_t)((data[0] & 0xF0u) << 24);
  account.sender = 501;
  settings.accounts["editor"] = account;
  qsim::InfoItemStore store;
  std::string error, line;
  store.Prepare(settings, 20240101, 93000, error);
  // Counted after Prepare, so that items it may have filed itself do not upset the comparisons
  // below.
  const size_t before = store.Items().size();
  switch (data[0] % 4) {
    case 0: {
      qsim::Bytes answer;
      const bool filed = store.Publish(r, account, answer, line);
      if (store.Items().size() != before + (filed ? 1 : 0)) std::abort();
      for (const auto& [id, it] : store.Items())
        for (const auto& a : it.attachments)
          if (a.name.find_first_of("\\/") != std::string::npos) std::abort();
      break;
    }
    case 1:
      store.Update(r, account, line);
      // An update may alter an item, but whatever the packet holds the number of items stays the
      // same.
      if (store.Items().size() != before) std::abort();
      break;
    case 2: {
      std::string fresh;
      qsim::Bytes answer;
      qsim::ChangePassword(r, "editor", "5a28ca7791725064b659db5785a96264", fresh, answer, line);
      break;
    }
    default: {
      char path[] = "/tmp/sim_info_items_XXXXXX";
      // mkstemp writes the real name over the X's, so path has to be a writable array; Load and
      // unlink then use that name.
      const int fd = mkstemp(path);
      if (fd < 0) return 0;
      if (write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size()) {
        close(fd);
        unlink(path);
        return 0;
      }
      close(fd);
      qsim::InfoItemStore loaded;
      // A load that fails must leave the store empty; one that succeeds may hold any number of
      // items.
      if (!loaded.Load(path, error) && !loaded.Items().empty()) std::abort();
      unlink(path);
      break;
    }
  }
  return 0;
}
