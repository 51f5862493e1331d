export default {
  "wallet.none.createButton": "Cipta dompet",
};
