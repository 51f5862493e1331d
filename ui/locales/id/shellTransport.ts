export default {
  "shell.transport.activateWarning": "perubahan sudah disimpan tetapi belum aktif ({reason}) — perubahan berlaku setelah sidecar dimulai ulang",
  "shell.transport.restoreActivateWarning": "agen sudah dipulihkan tetapi belum berjalan ({reason}) — agen mulai berjalan setelah sidecar dimulai ulang",
  "shell.transport.noBrowserRestart": "tidak ada proses sidecar yang bisa dimulai ulang di versi browser",
};
