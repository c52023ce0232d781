# The study's families, <form>/<padding>, and how the plots draw each: one
# colour per form, solid for benign and dashed for adversarial padding.
families = "defect/benign defect/adversarial fixed/benign fixed/adversarial hardened/benign hardened/adversarial seeded/benign seeded/adversarial"
colours = "#c0392b #e67e22 #2471a3 #5dade2 #1e8449 #82e0aa #7d3c98 #bb8fce"
dashes = "1 2 1 2 1 2 1 2"
