export default {
  "wallet.none.createButton": "Buat dompet",
};
